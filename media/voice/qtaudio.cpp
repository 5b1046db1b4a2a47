#include "media/voice/qtaudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <functional>
#include <optional>

#include "media/voice/audioformat.h"
#include "media/voice/jitterbuffer.h"
#include "media/voice/reblocker.h"

namespace talmor::voice {

QAudioFormat TalkFormat() {
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

std::optional<QAudioDevice> FindDevice(const QList<QAudioDevice>& devices,
                                       const QAudioDevice& fallback, const QString& name) {
    if (name.isEmpty()) {
        return fallback.isNull() ? std::nullopt : std::optional<QAudioDevice>(fallback);
    }
    for (const QAudioDevice& device : devices) {
        if (QString::fromUtf8(device.id()) == name || device.description() == name) {
            return device;
        }
    }
    return std::nullopt;
}

namespace {

// A device's own thread. The sound server's stream asks for samples every 20 ms and holds only
// one packet's worth: serving it from the window's thread left the loudspeaker starved (and the
// talk falling behind) whenever the window was busy for longer than that. Everything that
// touches the Qt device object runs here, in order.
class DeviceThread {
public:
    DeviceThread() {
        context_.moveToThread(&thread_);
        thread_.start();
    }
    ~DeviceThread() {
        thread_.quit();
        thread_.wait();
    }
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Runs `work` on the device's thread and waits for it.
    void run(const std::function<void()>& work) {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }
    // Runs `work` on the device's thread after what was asked before it.
    void post(std::function<void()> work) {
        QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
    }
    // An object of the device's thread, for connections that must run there.
    QObject* context() { return &context_; }

private:
    QThread thread_;
    QObject context_;
};

// The device end of the jitter buffer: it never runs dry, so the sink plays silence between
// packets instead of stopping.
class JitterDevice : public QIODevice {
public:
    explicit JitterDevice(JitterBuffer& source) : source_(source) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return kBlockBytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Whole samples only, so the stream never slips by a byte.
        const auto size = static_cast<std::size_t>(maxSize) & ~std::size_t{1};
        source_.pull(reinterpret_cast<uint8_t*>(data), size);
        return static_cast<qint64>(size);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    JitterBuffer& source_;
};

class QtAudioInput : public AudioInput {
public:
    explicit QtAudioInput(QString name)
        : name_(std::move(name)), reblocker_([this](const QByteArray& b) { emit blockReady(b); }) {}
    ~QtAudioInput() override { stop(); }

    bool start() override {
        const std::optional<QAudioDevice> device =
            FindDevice(QMediaDevices::audioInputs(), QMediaDevices::defaultAudioInput(), name_);
        if (!device || !device->isFormatSupported(TalkFormat())) {
            return false;
        }
        bool started = false;
        thread_.run([&] { started = open(*device); });
        return started;
    }
    void stop() override {
        thread_.run([this] {
            if (source_) {
                source_->stop();
                source_.reset();
                io_ = nullptr;
            }
            reblocker_.clear();
        });
    }
    void setVolume(double volume) override {
        volume_ = volume;
        thread_.post([this, volume] {
            if (source_) {
                source_->setVolume(volume);
            }
        });
    }
    double volume() const override { return volume_; }

private:
    // On the device's thread: blocks are cut there and handed over by a queued signal.
    bool open(const QAudioDevice& device) {
        source_ = std::make_unique<QAudioSource>(device, TalkFormat());
        source_->setBufferSize(static_cast<qsizetype>(kBlockBytes));
        source_->setVolume(volume_);
        io_ = source_->start();
        if (io_ == nullptr || source_->error() != QAudio::NoError) {
            source_.reset();
            io_ = nullptr;
            return false;
        }
        QObject::connect(io_, &QIODevice::readyRead, thread_.context(), [this] {
            const QByteArray bytes = io_->readAll();
            reblocker_.push(bytes.constData(), bytes.size());
        });
        return true;
    }

    QString name_;
    Reblocker reblocker_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    double volume_ = 1.0;
    DeviceThread thread_;
};

class QtAudioOutput : public AudioOutput {
public:
    explicit QtAudioOutput(QString name) : name_(std::move(name)) {}
    ~QtAudioOutput() override { stop(); }

    bool start(JitterBuffer& source) override {
        const std::optional<QAudioDevice> device =
            FindDevice(QMediaDevices::audioOutputs(), QMediaDevices::defaultAudioOutput(), name_);
        if (!device || !device->isFormatSupported(TalkFormat())) {
            return false;
        }
        bool started = false;
        thread_.run([&] { started = open(*device, source); });
        return started;
    }
    void stop() override {
        thread_.run([this] { close(); });
    }
    void setVolume(double volume) override {
        volume_ = volume;
        thread_.post([this, volume] {
            if (sink_) {
                sink_->setVolume(volume);
            }
        });
    }
    double volume() const override { return volume_; }

private:
    // On the device's thread, which then pulls the jitter buffer.
    bool open(const QAudioDevice& device, JitterBuffer& source) {
        feed_ = std::make_unique<JitterDevice>(source);
        // Unbuffered: a buffered device would read ahead a second of the jitter buffer at
        // once, and the talk would lag by that second.
        feed_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        sink_ = std::make_unique<QAudioSink>(device, TalkFormat());
        // The device's own buffer adds to the talk's delay: one packet's worth keeps it short.
        sink_->setBufferSize(static_cast<qsizetype>(kBlockBytes));
        sink_->setVolume(volume_);
        sink_->start(feed_.get());
        if (sink_->error() != QAudio::NoError) {
            close();
            return false;
        }
        return true;
    }
    void close() {
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        feed_.reset();
    }

    QString name_;
    std::unique_ptr<JitterDevice> feed_;
    std::unique_ptr<QAudioSink> sink_;
    double volume_ = 1.0;
    DeviceThread thread_;
};

} // namespace

std::unique_ptr<AudioInput> QtAudioBackend::makeInput(const QString& device) {
    return std::make_unique<QtAudioInput>(device);
}

std::unique_ptr<AudioOutput> QtAudioBackend::makeOutput(const QString& device) {
    return std::make_unique<QtAudioOutput>(device);
}

} // namespace talmor::voice

// End to end: the download worker with the real serial port and TCP client
// against the simulated boot-loader on a pseudo-terminal and on loopback TCP.
#include "download/pages/firmware_download.h"

#include "tests/support/own_environment.h"
#include "tests/support/wait.h"
#include "tools/sim/bootloader_sim.h"

#include <QFile>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

using namespace kalv::download;
using kalv::sim::BootloaderOptions;
using kalv::sim::BootloaderReport;
using kalv::sim::BootloaderSimulator;
using kalv::sim::SimLink;

namespace {

// Used as the serial port number; Rig points the KALV_PORT_COM9 variable at the simulator's
// terminal.
constexpr int kCom = 9;

ImageCopy testImage(std::size_t size) {
    ImageCopy img;
    for (std::size_t i = 0; i < size; ++i)
        img.bytes.push_back(std::uint8_t(i * 31 + 7));
    // The CRC comes from the simulator's crc16, so the simulator's check matches, and the
    // same-firmware tests can store this CRC as the device's.
    img.crc = kalv::sim::crc16(img.bytes.data(), img.bytes.size());
    return img;
}

// One worker with everything it reports collected in the GUI thread.
struct Download {
    // answerYes is fixed when the object is built. answerQuestions can be turned off afterwards to
    // leave a question unanswered.
    explicit Download(bool answerYes = true) {
        // The slots are connected with context as the receiver, so they run in the test thread's
        // event loop. Because context is declared after worker, it is destroyed first, and the
        // connections are removed before the worker goes.
        QObject::connect(&worker, &PageWorker::messageBox, &context,
                         [this](bool, const QString& t, bool blocking) {
                             messages << t;
                             // A blocking message box holds the worker until messageClosed, so
                             // closing it here keeps the run from hanging.
                             if (blocking)
                                 worker.messageClosed();
                         });
        QObject::connect(&worker, &PageWorker::statusText, &context,
                         [this](const QString& t) { statuses << t; });
        QObject::connect(&worker, &PageWorker::busyChanged, &context,
                         [this](int b) { busy.push_back(b); });
        QObject::connect(&worker, &PageWorker::question, &context,
                         [this, answerYes](const QString& t) {
                             questions << t;
                             if (answerQuestions)
                                 worker.answerQuestion(answerYes);
                         });
        // outcome stays -1 until finished arrives; waitDone polls for a value of 0 or more.
        QObject::connect(&worker, &PageWorker::finished, &context, [this](int o) { outcome = o; });
    }
    bool start(DownloadRequest request) {
        // The request is moved into the lambda that the worker runs on its own thread, so the copy
        // there outlives this call.
        return worker.start([request = std::move(request)](PageWorker& w) {
            return DownloadThreadProc(request, w);
        });
    }
    bool waitDone(int ms = 10000) {
        return kalv::test::waitFor([this] { return outcome >= 0; }, ms);
    }

    PageWorker worker;
    QObject context;
    QStringList messages, statuses, questions;
    std::vector<int> busy;
    int outcome = -1;
    bool answerQuestions = true;
};

DownloadRequest fastRequest(LinkKind link, std::size_t size) {
    DownloadRequest r;
    // COM port and IP address are both filled in, so one request works for either link, and only
    // the lan flag chooses between them.
    r.link.lan = link == LinkKind::Lan;
    r.link.comPort = kCom;
    r.link.deviceIp = 0x7F000001;
    r.image = testImage(size);
    // Resends come every 300 ms, and three are allowed, which the counts of four below rely on.
    r.timing = {300, 3};
    r.link.waits = {50, 50, 301, 10, 10, 10};
    return r;
}

// The simulator and a request aimed at it.
struct Rig {
    // sim is declared before request, so it is built first. For the pseudo-terminal, COM9 is
    // mapped through the environment to a port made from the simulator's device path.
    Rig(SimLink link, BootloaderOptions options, std::size_t size)
        : sim(link, options),
          request(fastRequest(link == SimLink::Pty ? LinkKind::Serial : LinkKind::Lan, size)) {
        if (link == SimLink::Pty)
            qputenv("KALV_PORT_COM9",
                    QFile::encodeName(kalv::test::portOfItsOwn(sim.devicePath())));
        request.link.lanPort = sim.tcpPort();
        // The simulator starts only after the request and the port mapping are ready.
        sim.start();
    }
    BootloaderSimulator sim;
    DownloadRequest request;
};

const char* linkName(SimLink link) {
    return link == SimLink::Pty ? "pty" : "tcp";
}

// The simulator sends status frames every 20 ms, the way a running application does; the protocol
// ignores them while it waits for 'P' '1'.
BootloaderOptions streaming() {
    BootloaderOptions o;
    o.statusPeriodMs = 20;
    return o;
}

} // namespace

TEST(DownloadWorker, WholeImageArrivesAndIsVerifiedOnBothLinks) {
    for (SimLink link : {SimLink::Pty, SimLink::Tcp}) {
        // 256 bytes split into blocks of 100, 100 and 56, and 250 bytes into 100, 100 and 50, so
        // both sizes give blocks at the same three addresses.
        for (std::size_t size : {256u, 250u}) {
            SCOPED_TRACE(std::string(linkName(link)) + " " + std::to_string(size));
            Rig rig(link, streaming(), size);
            Download d;
            ASSERT_TRUE(d.start(rig.request));
            EXPECT_FALSE(d.start(rig.request)) << "one worker at a time";
            ASSERT_TRUE(d.waitDone());
            const BootloaderReport r = rig.sim.report();
            EXPECT_EQ(r.enterFrames, 1);
            EXPECT_TRUE(r.verified);
            EXPECT_EQ(r.image, rig.request.image.bytes);
            EXPECT_EQ(r.blockAddresses, (std::vector<std::uint32_t>{0x4000, 0x4064, 0x40C8}));
            EXPECT_EQ(r.wrongSpeedRecords, 0);
            EXPECT_EQ(r.protocolErrors, 0);
            EXPECT_EQ(d.messages, QStringList{"COMPLETE UPDATE."});
            ASSERT_FALSE(d.statuses.isEmpty());
            EXPECT_EQ(d.statuses.back(),
                      QString("Firmware downloading... [ Size : %1 / %1 Byte ]").arg(size));
            // A single busyChanged, with 0, reaches the test over the whole run.
            EXPECT_EQ(d.busy, std::vector<int>{0});
            EXPECT_EQ(d.outcome, int(DownloadOutcome::Completed));
            EXPECT_FALSE(d.worker.isRunning());
            if (link == SimLink::Pty) {
                // The application frame goes out at 57600; the boot phase then runs at 115200,
                // which the speed-switch test below waits for.
                EXPECT_EQ(r.enterFrameSpeed, 57600u);
                const std::string raw = rig.sim.rawReceived();
                EXPECT_EQ(raw.substr(0, 8), std::string("\x02PQMRB\x03\x82", 8));
            }
        }
    }
}

TEST(DownloadWorker, RefusedApplicationAnswerIsReportedAndTheWaitIsBounded) {
    BootloaderOptions o = streaming();
    // The application answers 'P' '0'. Each answer is reported without a switch, so the run ends
    // with NoResponse once the resends are used up.
    o.enterAnswer = "0";
    Rig rig(SimLink::Pty, o, 64);
    Download d;
    d.start(rig.request);
    ASSERT_TRUE(d.waitDone());
    EXPECT_FALSE(rig.sim.report().bootPhase);
    EXPECT_EQ(d.messages.count("Device access Fail"), 4) << "the frame and its 3 resends";
    EXPECT_EQ(d.messages.back(), texts::kNoResponse);
    EXPECT_EQ(d.outcome, int(DownloadOutcome::NoResponse));
}

TEST(DownloadWorker, DamagedApplicationAnswerIsReportedWithoutHoldingTheWorker) {
    // 02 50 31 03 80 (the good answer ends in 0x81), then the good P 1.
    BootloaderOptions o = streaming();
    o.corruptEnterAnswer = true;
    Rig rig(SimLink::Pty, o, 64);
    Download d;
    QStringList blocking;
    // This extra connection records only the blocking boxes, which shows the earlier failure
    // message did not hold the worker.
    QObject::connect(&d.worker, &PageWorker::messageBox, &d.context,
                     [&](bool, const QString& t, bool blocks) {
                         if (blocks)
                             blocking << t;
                     });
    d.start(rig.request);
    ASSERT_TRUE(d.waitDone());
    EXPECT_EQ(d.messages, (QStringList{"Device access Fail", "COMPLETE UPDATE."}));
    EXPECT_EQ(blocking, QStringList{"COMPLETE UPDATE."}) << "the worker did not wait for the first";
    EXPECT_TRUE(rig.sim.report().verified);
    EXPECT_EQ(d.outcome, int(DownloadOutcome::Completed));
}

TEST(DownloadWorker, SameFirmwareQuestion) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const ImageCopy img = testImage(80);
        BootloaderOptions o;
        // A stored length and CRC equal to the image's make the worker ask before it announces the
        // image.
        o.storedLength = 80;
        o.storedCrc = img.crc;
        Rig rig(SimLink::Tcp, o, 80);
        Download d(yes);
        d.start(rig.request);
        ASSERT_TRUE(d.waitDone());
        EXPECT_EQ(d.questions.size(), 1);
        // imageInfos counts the announcements the simulator received; after No there must be none.
        EXPECT_EQ(rig.sim.report().imageInfos, yes ? 1 : 0);
        EXPECT_EQ(rig.sim.report().verified, yes);
        EXPECT_EQ(d.outcome, int(yes ? DownloadOutcome::Completed : DownloadOutcome::Declined));
    }
}

TEST(DownloadWorker, ClosingThePageAnswersAPendingQuestionNo) {
    const ImageCopy img = testImage(80);
    BootloaderOptions o;
    o.storedLength = 80;
    o.storedCrc = img.crc;
    Rig rig(SimLink::Tcp, o, 80);
    Download d;
    // The question is left open, so endSession is the only thing that ends the wait.
    d.answerQuestions = false;
    d.start(rig.request);
    ASSERT_TRUE(kalv::test::waitFor([&] { return !d.questions.isEmpty(); }));
    d.worker.endSession();
    d.worker.join();
    EXPECT_FALSE(d.worker.isRunning());
    EXPECT_EQ(rig.sim.report().imageInfos, 0);
}

// STOP while the same-firmware question is open, then Yes: the stop wins, and
// nothing but the stop record goes out after it (no image announcement that
// would start an erase).
TEST(DownloadWorker, StopWhileTheQuestionIsOpenWinsOverYes) {
    for (SimLink link : {SimLink::Pty, SimLink::Tcp}) {
        SCOPED_TRACE(linkName(link));
        const ImageCopy img = testImage(80);
        BootloaderOptions o = streaming();
        o.storedLength = 80;
        o.storedCrc = img.crc;
        Rig rig(link, o, 80);
        Download d;
        d.answerQuestions = false;
        d.start(rig.request);
        // The worker has posted the question and waits for its answer.
        ASSERT_TRUE(kalv::test::waitFor([&] { return !d.questions.isEmpty(); }));
        // Stop is requested before Yes arrives, so Yes must not announce the image.
        d.worker.requestStop();
        d.worker.answerQuestion(true);
        ASSERT_TRUE(d.waitDone());
        const BootloaderReport r = rig.sim.report();
        EXPECT_EQ(r.imageInfos, 0);
        EXPECT_EQ(r.stops, 1);
        const std::string raw = rig.sim.rawReceived();
        const std::string stop = ":0119E6\r\n";
        const std::size_t at = raw.find(stop);
        ASSERT_NE(at, std::string::npos);
        // The raw stream ends with the stop record, so nothing was sent after it.
        EXPECT_EQ(raw.substr(at), stop) << "nothing after the stop record";
        EXPECT_EQ(d.messages, QStringList{"STOP UPDATE!"});
        EXPECT_EQ(d.outcome, int(DownloadOutcome::Stopped));
    }
}

TEST(DownloadWorker, LostAndCorruptAcknowledgementsAreResent) {
    struct Case {
        const char* name;
        SimLink link;
        int drop, corrupt;
    };
    for (const Case& c :
         {Case{"serial drop", SimLink::Pty, 1, -1}, Case{"serial corrupt", SimLink::Pty, -1, 1}}) {
        SCOPED_TRACE(c.name);
        BootloaderOptions o;
        o.dropAckOfBlock = c.drop;
        o.corruptAckOfBlock = c.corrupt;
        Rig rig(c.link, o, 256);
        Download d;
        d.start(rig.request);
        ASSERT_TRUE(d.waitDone());
        const BootloaderReport r = rig.sim.report();
        EXPECT_EQ(r.repeatedBlocks, 1);
        EXPECT_TRUE(r.verified);
        EXPECT_EQ(d.outcome, int(DownloadOutcome::Completed));
    }
}

TEST(DownloadWorker, SlowEraseIsWaitedFor) {
    BootloaderOptions o;
    o.eraseMs = 500; // longer than the 300 ms resend period: one resend is lost in the erase
    Rig rig(SimLink::Pty, o, 256);
    Download d;
    d.start(rig.request);
    ASSERT_TRUE(d.waitDone());
    EXPECT_GT(rig.sim.report().droppedWhileErasing, 0);
    EXPECT_TRUE(rig.sim.report().verified);
    EXPECT_EQ(d.outcome, int(DownloadOutcome::Completed));
}

TEST(DownloadWorker, SilentBootLoaderEndsWithAMessage) {
    BootloaderOptions o;
    // The simulator never answers, so the info request is the last record that is sent.
    o.silent = true;
    Rig rig(SimLink::Pty, o, 256);
    Download d;
    d.start(rig.request);
    ASSERT_TRUE(d.waitDone());
    EXPECT_EQ(rig.sim.report().infoRequests, 4) << "the info request and its 3 resends";
    EXPECT_EQ(d.messages, QStringList{texts::kNoResponse});
    EXPECT_EQ(d.busy, std::vector<int>{0});
}

TEST(DownloadWorker, DisconnectMidTransferEndsWithAMessage) {
    for (SimLink link : {SimLink::Pty, SimLink::Tcp}) {
        SCOPED_TRACE(linkName(link));
        BootloaderOptions o;
        // A 1000-byte image needs ten blocks, so dropping the link after two cuts the transfer
        // partway.
        o.disconnectAfterBlocks = 2;
        Rig rig(link, o, 1000);
        Download d;
        d.start(rig.request);
        ASSERT_TRUE(d.waitDone());
        EXPECT_EQ(d.messages, QStringList{texts::kLinkLost});
        EXPECT_EQ(d.outcome, int(DownloadOutcome::LinkLost));
        EXPECT_EQ(d.busy, std::vector<int>{0});
    }
}

// A boot-loader that resets the connection as soon as it has sent its end
// result, as one that restarts at once: the result still counts. TCP only: on
// a pseudo-terminal the kernel drops at a hang-up what the program has not read.
TEST(DownloadWorker, AResetRightAfterTheEndResultStillCompletes) {
    BootloaderOptions o;
    o.hangUpAfterResult = true;
    Rig rig(SimLink::Tcp, o, 256);
    Download d;
    ASSERT_TRUE(d.start(rig.request));
    ASSERT_TRUE(d.waitDone());
    EXPECT_TRUE(rig.sim.report().disconnected);
    EXPECT_EQ(d.messages, QStringList{"COMPLETE UPDATE."});
    EXPECT_EQ(d.outcome, int(DownloadOutcome::Completed));
}

TEST(DownloadWorker, StopMidTransfer) {
    for (SimLink link : {SimLink::Pty, SimLink::Tcp}) {
        SCOPED_TRACE(linkName(link));
        BootloaderOptions o;
        o.dropAckOfBlock = 1; // the transfer waits there
        Rig rig(link, o, 1000);
        // A 10-second resend period keeps the dropped acknowledgement from being resent, so the
        // stop arrives while the worker is still waiting.
        rig.request.timing.resendMs = 10000;
        Download d;
        d.start(rig.request);
        ASSERT_TRUE(rig.sim.waitUntil([](const BootloaderReport& r) { return r.blocks == 2; },
                                      std::chrono::seconds(5)));
        d.worker.requestStop();
        ASSERT_TRUE(d.waitDone());
        const BootloaderReport r = rig.sim.report();
        EXPECT_EQ(r.stops, 1);
        EXPECT_EQ(r.blocks, 2);
        // No END reached the simulator, so the stop came before the image was finished.
        EXPECT_EQ(r.ends, 0);
        EXPECT_EQ(d.messages, QStringList{"STOP UPDATE!"});
        EXPECT_EQ(d.outcome, int(DownloadOutcome::Stopped));
    }
}

TEST(DownloadWorker, StopDuringTheSpeedSwitchSendsOnlyTheStopRecord) {
    Rig rig(SimLink::Pty, streaming(), 256);
    rig.request.link.waits.afterReopenMs = 400; // STOP comes before the port is in use at 115200
    Download d;
    d.start(rig.request);
    // Waits until the simulator runs at 115200, so the stop comes during the wait after the port
    // is reopened.
    ASSERT_TRUE(kalv::test::waitFor([&] { return rig.sim.lineSpeed() == 115200u; }, 5000));
    d.worker.requestStop();
    ASSERT_TRUE(d.waitDone());
    const BootloaderReport r = rig.sim.report();
    EXPECT_EQ(r.stops, 1);
    EXPECT_EQ(r.infoRequests, 0) << "nothing but the stop record after STOP";
    EXPECT_EQ(d.messages, QStringList{"STOP UPDATE!"});
    EXPECT_EQ(d.outcome, int(DownloadOutcome::Stopped));
}

TEST(DownloadWorker, LinkThatDoesNotOpen) {
    {
        // The port name points to a path that does not exist, so opening the serial port fails.
        qputenv("KALV_PORT_COM9", "/nonexistent/tty");
        Download d;
        d.start(fastRequest(LinkKind::Serial, 8));
        ASSERT_TRUE(d.waitDone());
        EXPECT_EQ(d.messages, QStringList{"Fail To Open The Serial Port."});
        EXPECT_EQ(d.busy, std::vector<int>{0});
    }
    {
        int port = 0;
        {
            // The simulator is built and destroyed inside this scope, which leaves a port number
            // with no listener, so connecting is refused.
            BootloaderSimulator closed(SimLink::Tcp);
            port = closed.tcpPort();
        }
        Download d;
        DownloadRequest r = fastRequest(LinkKind::Lan, 8);
        r.link.lanPort = port;
        r.link.waits.connectTests = 30;
        const auto started = std::chrono::steady_clock::now();
        d.start(r);
        ASSERT_TRUE(d.waitDone());
        EXPECT_EQ(d.messages, QStringList{"Cannot conneted Device."});
        // A refused connection is waited for like one that never answers.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(270));
        EXPECT_EQ(d.outcome, int(DownloadOutcome::NotOpened));
    }
}

// Each reply comes after more noise than a single read takes, so the reader has to keep reading
// until the record is complete.
TEST(DownloadWorker, BurstsLargerThanOneReadAreNotCutShort) {
    BootloaderOptions o;
    o.fillerBeforeReplies = 3000; // each reply arrives behind 3000 bytes of noise
    Rig rig(SimLink::Tcp, o, 256);
    Download d;
    d.start(rig.request);
    ASSERT_TRUE(d.waitDone());
    EXPECT_TRUE(rig.sim.report().verified);
    EXPECT_EQ(d.outcome, int(DownloadOutcome::Completed));
}

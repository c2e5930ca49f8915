#include "download/pages/bin_loader.h"
#include "download/pages/hex_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalv::download;

namespace {

using Loader = std::function<std::uint8_t(const QString& path)>;

std::uint8_t loadHex(const QString& path) {
    FirmwareImage image;
    return LoadHexImage(path, image).code;
}

std::uint8_t loadBin(const QString& path) {
    FirmwareImage image;
    return LoadBinImage(path, image);
}

// Runs the load on a thread of its own and waits for it with a deadline. A
// load that blocks in the open of the FIFO is set free by opening its other
// end, so that the test reports it instead of hanging; nullopt then.
std::optional<std::uint8_t> loadWithDeadline(const Loader& load, const QString& path,
                                             const QString& fifo) {
    auto pending = std::async(std::launch::async, load, path);
    if (pending.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return pending.get();
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    pending.wait();
    return std::nullopt;
}

} // namespace

// A FIFO picked as the image would block the open until some writer came, and
// a device that never ends would be read for ever; /dev/null reads as an empty
// file. Each is refused at once by both loaders.
TEST(ImageFile, FifosAndDevicesAreRefusedAtOnceByBothLoaders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("image.hex"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToDevice = dir.filePath(QStringLiteral("zero.hex"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linkToDevice));

    struct LoaderCase {
        const char* name;
        Loader load;
    };
    const LoaderCase loaders[] = {{"HEX", loadHex}, {"binary", loadBin}};
    const QString paths[] = {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"),
                             linkToDevice};
    for (const auto& loader : loaders) {
        for (const QString& path : paths) {
            SCOPED_TRACE(std::string(loader.name) + " loader, " + path.toStdString());
            const auto code = loadWithDeadline(loader.load, path, fifo);
            ASSERT_TRUE(code.has_value()) << "the load blocked in the open";
            EXPECT_EQ(*code, ImageFileNotOpen);
        }
    }
}

#pragma once
// The download tool's application object: starts the socket layer, names the
// application's settings after the maker and runs the main dialog modally.
#include <functional>

namespace kalv::download {

class CKALV_2730C_DownloadApp {
public:
    // True when the socket layer can be used.
    using SocketStarter = std::function<bool()>;

    CKALV_2730C_DownloadApp();

    // Runs the program; always false, as nothing follows the main dialog.
    bool InitInstance();

    void setSocketStarter(SocketStarter starter) { startSockets_ = std::move(starter); }
    // 0, or 1 when the socket layer did not start.
    int exitCode() const { return exitCode_; }

private:
    SocketStarter startSockets_;
    int exitCode_ = 0;
};

extern CKALV_2730C_DownloadApp theApp;

} // namespace kalv::download

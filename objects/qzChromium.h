#pragma once
// Whether the embedded browser can be used. Its check is "Qt WebEngine can start", which only the program
// that links WebEngine can answer: it installs the check here before Init (the object layer links no
// browser). Without a check the browser counts as unusable.
#include <functional>

#include <QString>

class TqzChromium {
public:
    using TVerifica = std::function<bool()>;
    using TDownload = std::function<void()>;

    // The global instance.
    static TqzChromium &Get();

    TqzChromium() = default;
    TqzChromium(const TqzChromium &) = delete;
    TqzChromium &operator=(const TqzChromium &) = delete;

    // Slots the program fills: the start check of the browser, and the start of the runtime download.
    static TVerifica SetVerificaRuntime(TVerifica verifica);
    static TDownload SetFazerDownload(TDownload download);

    // Deletes the browser's cookie store beside the program, then takes the check's answer (false when the
    // check throws).
    void Init();
    bool GetChromium() const { return FChromium; }
    // The program calls it when the browser fails to start.
    void ChromiumFalhou() { FChromium = false; }
    // Starts the runtime download; whatever it throws is logged and swallowed.
    void fazerDownload();

    // <program folder>/Chromium/Cache/Cookies
    static QString ArquivoCookies();

private:
    bool FChromium = false;
};

// The global browser flag.
bool ChromiumOk();

#include "bridge/DesktopNatives.h"

#include "bridge/CrashCallBack.h"
#include "engine/core/Log.h"
#include "engine/platform/NativeCalls.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace
{
std::string storeUrl;
DesktopNatives::UrlOpener urlOpener;

bool OpenWithSdl(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0)
    {
        Log::Warning(std::string("ShowRate: the store page could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}
} // namespace

void DesktopNatives::Register()
{
    // The crash handler itself is the platform's (CrashSignals, installed at start): it writes a
    // crash report and nothing else, since code run inside a signal handler may not lock or
    // allocate, and every value already set is safe in the save. Init only confirms.
    NativeCalls::Register(CrashCallBack::kNativeClass, "Init",
                          [](const std::vector<std::string>& args)
                          {
                              const std::string receiver = args.empty() ? std::string() : args[0];
                              NativeCalls::SendMessage(receiver, "CarshInitCallBack");
                          });
    // The store-rating prompt of the rating window's yes button.
    NativeCalls::Register("dov.ude.rovu.ZereDoroz", "ShowRate",
                          [](const std::vector<std::string>& /*args*/) { ShowRate(); });
}

void DesktopNatives::SetStoreUrl(std::string url)
{
    storeUrl = std::move(url);
}

const std::string& DesktopNatives::StoreUrl()
{
    return storeUrl;
}

void DesktopNatives::SetUrlOpener(UrlOpener opener)
{
    urlOpener = std::move(opener);
}

bool DesktopNatives::IsWebUrl(std::string_view url)
{
    auto startsWith = [url](std::string_view prefix)
    {
        return url.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char want, char got)
                          { return std::tolower(static_cast<unsigned char>(got)) == want; });
    };
    size_t hostStart = 0;
    if (startsWith("https://"))
    {
        hostStart = 8;
    }
    else if (startsWith("http://"))
    {
        hostStart = 7;
    }
    else
    {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
    {
        return false;
    }
    // Nothing that a shell or an opener could read as a second argument or a new line.
    return std::none_of(
        url.begin(), url.end(),
        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '"' || c == '\\'; });
}

void DesktopNatives::ShowRate()
{
    if (storeUrl.empty())
    {
        Log::Info("ShowRate: no store page set (--store-url)");
        return;
    }
    if (!IsWebUrl(storeUrl))
    {
        Log::Warning("ShowRate: the store page is not an http(s) address: " + storeUrl);
        return;
    }
    Log::Info("ShowRate: opening the store page " + storeUrl);
    if (urlOpener)
    {
        urlOpener(storeUrl);
    }
    else
    {
        OpenWithSdl(storeUrl);
    }
}

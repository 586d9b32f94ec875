// DesktopNatives: the desktop implementations of the native calls the game makes by class name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class DesktopNatives
{
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    // Registers every desktop implementation with the native call registry. Called once by main.
    static void Register();

    // The store page the rating prompt opens (--store-url); empty: the prompt only logs.
    static void SetStoreUrl(std::string url);
    static const std::string& StoreUrl();
    // What opens a page (SDL's URL opener unless replaced, e.g. by a test).
    static void SetUrlOpener(UrlOpener opener);
    // An absolute http:// or https:// address with a host and no blanks or control characters.
    static bool IsWebUrl(std::string_view url);
    // The rating prompt: logs, then opens the store page when a valid one is set.
    static void ShowRate();
};

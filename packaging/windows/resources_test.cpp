// The resources of the Windows programs, read back through the system's own calls as Explorer
// and the loader read them: the version and the names in Properties, the icon, the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring ProgramPath(const wchar_t *name)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return path.substr(0, path.find_last_of(L'\\') + 1) + name; // beside this test, in bin/
}

std::wstring Widen(const char *text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

class ProgramResources : public ::testing::TestWithParam<const wchar_t *> {};

TEST_P(ProgramResources, VersionAndNames)
{
    const std::wstring path = ProgramPath(GetParam());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwProductVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwProductVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(numbers, Widen(TAMBERLYN_VERSION));
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);

    const auto text = [&info](const wchar_t *name) {
        wchar_t *value = nullptr;
        UINT chars = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void **>(&value), &chars) || chars == 0)
            return std::wstring();
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"ProductName"), L"Tamberlyn Utilities");
    EXPECT_EQ(text(L"ProductVersion"), Widen(TAMBERLYN_VERSION));
    EXPECT_EQ(text(L"FileVersion"), Widen(TAMBERLYN_VERSION));
    EXPECT_EQ(text(L"FileDescription").rfind(L"Tamberlyn Utilities", 0), 0u);
    EXPECT_EQ(text(L"OriginalFilename"), GetParam());
}

TEST_P(ProgramResources, IconAndManifest)
{
    const HMODULE program = LoadLibraryExW(ProgramPath(GetParam()).c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    // Every size Explorer asks for is drawn, not scaled: 16 to 256.
    for (const int size : {16, 24, 32, 48, 256}) {
        const HANDLE icon = LoadImageW(program, L"IDI_ICON1", IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size;
        ICONINFO parts{};
        if (icon && GetIconInfo(static_cast<HICON>(icon), &parts)) {
            BITMAP colour{};
            GetObjectW(parts.hbmColor, sizeof colour, &colour);
            EXPECT_EQ(colour.bmWidth, size);
            DeleteObject(parts.hbmColor);
            DeleteObject(parts.hbmMask);
        }
        if (icon)
            DestroyIcon(static_cast<HICON>(icon));
    }
    const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(found, nullptr) << "no manifest";
    const std::string manifest(static_cast<const char *>(LockResource(LoadResource(program, found))),
                               SizeofResource(program, found));
    EXPECT_NE(
        manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2<"),
        std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos); // Windows 10 and 11
    FreeLibrary(program);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, ::testing::Values(L"tamberlyn.exe", L"tamberlyn-cli.exe"));

} // namespace

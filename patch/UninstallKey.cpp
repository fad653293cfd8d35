#include "patch/UninstallKey.h"


LinkedPtr<UninstallKey> OpenUninstallKey()
{
    host::RegistryKey key = host::OpenMachineKey(kUninstallKey);
    if (!key)
        return LinkedPtr<UninstallKey>();
    return LinkedPtr<UninstallKey>(new UninstallKey(std::move(key)));
}

LinkedPtr<std::vector<unsigned char>> UninstallKey::ReadInstallLocationData() const
{
    using Buffer = std::vector<unsigned char>;
    unsigned long type = 0;
    unsigned long size = 0;
    if (key_.QueryValue(kInstallLocation, &type, nullptr, &size) != 0)
        return LinkedPtr<Buffer>();
    // REG_EXPAND_SZ is refused too: the installer never writes one.
    if (type != host::kRegistryString)
        return LinkedPtr<Buffer>();
    LinkedPtr<Buffer> buffer(new Buffer(size));
    if (size == 0)
        return buffer;
    // A value that grew since the first query fails here rather than being cut.
    unsigned long filled = size;
    if (key_.QueryValue(kInstallLocation, &type, buffer->data(), &filled) != 0)
        return LinkedPtr<Buffer>();
    return buffer;
}

LinkedPtr<std::wstring> UninstallKey::ReadInstallLocationText() const
{
    LinkedPtr<std::vector<unsigned char>> data = ReadInstallLocationData();
    if (!data)
        return LinkedPtr<std::wstring>();
    LinkedPtr<std::wstring> text(new std::wstring);
    // Whole UTF-16 units up to the first NUL; the data need not carry a terminator.
    const std::vector<unsigned char>& bytes = *data;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wchar_t unit = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == L'\0')
            break;
        text->push_back(unit);
    }
    return text;
}

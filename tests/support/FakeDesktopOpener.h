#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <optional>

namespace nivlet::test {

// Stands in for the desktop's opener (xdg-open): a script first on PATH that notes the address it was given and
// ends with the given status, as the real one ends with 3 where no browser is installed. Without a status there is
// no opener at all, and PATH holds nothing else either. PATH comes back when this ends.
class FakeDesktopOpener {
public:
    explicit FakeDesktopOpener(std::optional<int> exitStatus);
    ~FakeDesktopOpener();
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    // The address of the last run, empty before one.
    QByteArray openedAddress() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace nivlet::test

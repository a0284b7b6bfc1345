#pragma once
// The running program's version texts: its file version has four numbers, the fourth the release that the
// admin program and the store server must share ("5.0.1988.468": release 468, short version "C468").
#include <array>

#include <QString>

class TqzVersaoInfo {
public:
    // The running program's, read once at first use.
    static TqzVersaoInfo &Get();
    // The version of programFile; a file without version block gives the version 0.0.0.0.
    static TqzVersaoInfo FromFile(const QString &programFile);
    explicit TqzVersaoInfo(const QString &fileVersion);

    const QString &FileVersion() const { return m_fileVersion; }
    // "5.0.0.468"
    QString GetVerPrograma() const;
    // A part that is missing or not a number counts 0.
    int GetVersaoRelease() const;
    QString GetVersaoReleaseStr() const;
    QString GetSelfShortVer() const;
    // "C468"
    QString GetProgShortVer() const;
    int GetWProgShortVer() const;

private:
    QString m_fileVersion;
    std::array<int, 4> m_numeros{};
};

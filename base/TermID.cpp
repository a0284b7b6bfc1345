/*
 * Holds the terminal id in memory and keeps it in a settings file. IniciaTermID chooses between a
 * new id and the stored one; GetTermID turns to RenewTermID when nothing is stored. The copy in
 * memory has no lock, so these calls must stay on one thread.
 */
#include "base/TermID.h"

#include <exception>

#include <QDir>
#include <QFileInfo>

#include "base/GuidEx.h"
#include "base/qzDebugLog.h"
#include "platform/core/SettingsFile.h"
#include "platform/os/MachineDataDir.h"

namespace {

const QString ChaveTermID = QStringLiteral("TermID");

// A function-local static is built at first use, so it does not depend on the start order of other
// files' statics.
QString &termIDAtual() {
    static QString id;
    return id;
}

} // namespace

QString TermIDAtual() {
    return termIDAtual();
}

QString ArqTermID() {
    return qz::os::machineDataDir(true) + QDir::separator() + QStringLiteral("qel.ini");
}

QString LeTermID() {
    const QString path = ArqTermID();
    if (!QFileInfo::exists(path)) return {};
    qz::SettingsFile file(path);
    file.load();
    return file.value(ChaveTermID);
}

void GravaTermID() {
    // The file is not loaded first, so its earlier contents are not carried over.
    qz::SettingsFile file(ArqTermID());
    file.setValue(ChaveTermID, termIDAtual());
    file.save();
}

void RenewTermID() {
    try {
        // Set before the write, so the new id still serves this run when GravaTermID throws.
        termIDAtual() = TGuidEx::NewGuidStr();
        GravaTermID();
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("RenewTermID - Exception: ") + QString::fromUtf8(e.what()), true);
    } catch (...) {
        WriteDebugLog(QStringLiteral("RenewTermID - Exception: "), true);
    }
}

void GetTermID() {
    try {
        // If LeTermID throws, the id stays empty and the renewal is skipped, so a stored id that
        // could not be read is not replaced.
        termIDAtual().clear();
        termIDAtual() = LeTermID();
        if (termIDAtual().isEmpty()) RenewTermID();
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("GetTermID - Exception: ") + QString::fromUtf8(e.what()), true);
    } catch (...) {
        WriteDebugLog(QStringLiteral("GetTermID - Exception: "), true);
    }
}

void IniciaTermID(const QString &primeiroArgumento) {
    if (primeiroArgumento.compare(QStringLiteral("novoterminal"), Qt::CaseInsensitive) == 0)
        RenewTermID();
    else
        GetTermID();
}

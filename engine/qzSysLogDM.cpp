// The maintenance markers of table syslog: which run-once steps ran, and the program version that last
// brought the database up to date.
#include <QDateTime>

#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "engine/AuxiliaresDM.h"
#include "engine/qzDMServ.h"
#include "platform/db/TableGuards.h"

using qz::Variant;

TDM *DM = nullptr;

namespace {

const QString kIInfo = QStringLiteral("IInfo");
const QString kResetQELapp = QStringLiteral("resetQELapp");

} // namespace

std::uint16_t VersaoCurtaPrograma() {
    return std::uint16_t(TqzVersaoInfo::Get().GetWProgShortVer());
}

// Leaves the table's cursor on the row it finds, and sysLog_Add and sysLog_lastver then edit or
// read that row without seeking again. IInfo has to be the index in use before findKey, since the
// key given is an Info text.
bool TDM::sysLog_Find(const QString &aInfo) {
    dm::garanteIndice(tSysLog, kIInfo);
    tSysLog.refresh();
    return tSysLog.findKey({Variant(aInfo)});
}

void TDM::sysLog_Add(const QString &aInfo) {
    LogDebug(QStringLiteral("TDM.sysLog_Add - aInfo: ") + aInfo);
    // Adding a text that is already there renews ver in its row instead of making a second one;
    // DataHora is not written here.
    if (sysLog_Find(aInfo))
        tSysLog.edit();
    else
        tSysLog.append();
    tSysLog.field(QStringLiteral("Info")).setString(aInfo);
    tSysLog.field(QStringLiteral("ver")).setInt(FVersaoCurta);
    tSysLog.post();
}

std::uint16_t TDM::sysLog_lastver() {
    // Without a lastver row the version is 0.
    return sysLog_Find(QStringLiteral("lastver"))
               ? std::uint16_t(tSysLog.field(QStringLiteral("ver")).asInt())
               : 0;
}

void TDM::sysLog_AddResetQELapp() {
    LogDebug(QStringLiteral("TDM.sysLog_AddResetQELapp"));
    // Appends without sysLog_Find, so each reset has a row and a DataHora of its own;
    // sysLog_LastResetQELapp picks among them.
    tSysLog.append();
    tSysLog.field(QStringLiteral("Info")).setString(kResetQELapp);
    tSysLog.field(QStringLiteral("ver")).setInt(FVersaoCurta);
    tSysLog.post();
}

QString TDM::sysLog_LastResetQELapp() {
    QString r;
    try {
        qz::db::ViewGuard guarda(tSysLog);
        tSysLog.setIndex(kIInfo);
        tSysLog.setRange({Variant(kResetQELapp)}, {Variant(kResetQELapp)});
        // Of several resets, the latest.
        tSysLog.last();
        // With no reset row the range is empty, last() leaves the cursor at bof and the result
        // stays empty, as it does after a logged exception.
        if (!tSysLog.bof()) {
            r = dm::carimboUTC(tSysLog.field(QStringLiteral("DataHora")).asDateTime());
        }
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("LastResetQELapp"), e);
    }
    return r;
}

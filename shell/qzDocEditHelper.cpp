/*
 * Looks a template's name up in the open store for the template pickers, and hands the choice of
 * another template to the RunDocMgr hook of GanchosDados.
 */
#include "shell/qzDocEditHelper.h"

#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"
#include "shell/FrmPri.h"
#include "shell/GanchosDados.h"

QString TqzDocEditHelper::ObtemNome(const QString &aDoc) {
    TDados *dados = TDados::Dados();
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aDoc.trimmed());
    // Text that does not parse as a GUID ends here, before the table is opened.
    if (!dados || !dados->DBAberto() || !uid) return {};
    // A cursor of its own: the shared one stays where the screens put it.
    qz::db::Table t(dados->Db(), QStringLiteral("Doc"), QStringLiteral("IUID"));
    t.open();
    return t.findKey({uid->toString()}) ? t.field(QStringLiteral("Nome")).asString() : QString();
}

bool TqzDocEditHelper::RunDocMgr(std::uint8_t aTipo, QString &aDoc) {
    ExigeGancho(bool(GanchosDados().RunDocMgr), QStringLiteral("O gerenciador de modelos"));
    const TFrmPri *pri = TFrmPri::FrmPri();
    // The hook works on a copy, so a cancelled pick leaves aDoc as the caller passed it.
    QString escolhido = aDoc;
    if (!GanchosDados().RunDocMgr(false, aTipo, escolhido, pri && pri->IsDocMgr())) return false;
    aDoc = escolhido;
    return true;
}

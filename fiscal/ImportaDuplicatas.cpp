/*
 * Turns the billing part of a purchase's XML into payables in table CP. The XML is read in full
 * first, then the user is asked, and only then is the table opened and the transaction begun, so
 * no transaction waits on a dialog. A refusal, an XML without duplicates and a reported reading
 * error all return 0 before the database is touched.
 */
#include "fiscal/ImportaDuplicatas.h"

#include "objects/qzErros.h"
#include "objects/qzMovEst.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/MessageBoxes.h"

TCobrancaNFe LeCobrancaNFe(const QString &aXML) {
    TdmDanfe_nfe nfe;
    nfe.LoadXML(aXML);
    return nfe.Cobranca();
}

int ImportaDuplicatas(qz::db::Database &aDb, const TqzMovEst &aME) {
    TCobrancaNFe cobr;
    try {
        cobr = LeCobrancaNFe(aME.XMLCompra());
    } catch (const EVeltrin &e) {
        MsgInfo(QString::fromUtf8(e.what()) + QStringLiteral(" Nenhuma duplicata foi lançada."));
        return 0;
    }
    if (cobr.dup.isEmpty()) return 0;
    if (!SimNao(
            QStringLiteral("Para esta nota de entrada foram encontradas duplicatas, deseja importar estas "
                           "duplicatas para o Contas e Pagar?")))
        return 0;
    qz::db::Table cp(aDb, QStringLiteral("CP"), QStringLiteral("IID"));
    cp.open();
    qz::db::TransactionGuard guarda(aDb, {QStringLiteral("CP")});
    guarda.watch(cp);
    // Taken once, so the rows of one import share the same Scan time.
    const qz::DateTime agora = qz::DateTime::now();
    const QString obs = (QStringLiteral("Duplicata lançada por NF de Compra - ") + aME.Extra()).left(100);
    int n = 0;
    for (const TDuplicataNFe &d : cobr.dup) {
        cp.append();
        cp.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        // Invoice 123 with duplicate 001 gives "123-001", cut to 50 characters.
        cp.field(QStringLiteral("NumDoc")).setString((cobr.nFat + u'-' + d.nDup).left(50));
        cp.field(QStringLiteral("Vencimento")).setDateTime(qz::DateTime::fromDate(d.dVenc));
        cp.field(QStringLiteral("Valor")).setCurrency(d.vDup);
        cp.field(QStringLiteral("TipoDoc")).setInt(2);
        cp.field(QStringLiteral("Cedente")).setString(aME.NomeCliente().left(50));
        // Without a positive client number Fornecedor is left unset and the row names the supplier
        // in Cedente only.
        if (aME.Cliente() > 0) cp.field(QStringLiteral("Fornecedor")).setInt64(aME.Cliente());
        cp.field(QStringLiteral("Descr")).setString(QStringLiteral("Parcela %1").arg(++n));
        cp.field(QStringLiteral("Scan")).setDateTime(agora);
        cp.field(QStringLiteral("OBS")).setString(obs);
        cp.field(QStringLiteral("Tran")).setString(aME.UID());
        cp.post();
    }
    // Reached only when every row has posted; an exception in the loop skips the commit.
    guarda.commit();
    return n;
}

/*
 * Runs the IBPT import from file choice to final message. The checks go from cheap to costly: open
 * store, administrator, chosen file, readable file, header; only then is the content passed to the
 * engine. Failed preconditions raise EVeltrin, while a cancelled dialog or a wrong header returns
 * false.
 */
#include "purchases/IbptFileImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProgressBar>

#include "engine/TabelaIBPT.h"
#include "engine/qzDMServ.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/TaxDataAccess.h"
#include "shell/Dados.h"
#include "shell/OpenDialog.h"
#include "shell/TabelasDados.h"

bool ImportaArquivoIBPT(QWidget *aDono, QProgressBar *aBarra) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto() || !d->DM())
        throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    if (!qz::purchases::CurrentUserIsAdmin())
        throw EVeltrin(QStringLiteral("Somente usuário com direito de administrador do programa Qel é que "
                                      "pode importar a tabela do IBPT"));
    TOpenDialog dlg;
    dlg.Filter = QStringLiteral("Arquivos CSV|*.csv");
    dlg.DefaultExt = QStringLiteral("csv");
    if (!dlg.Execute(aDono)) return false;
    QFile f(dlg.FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EVeltrin(QStringLiteral("Não foi possível ler o arquivo ") + dlg.FileName);
    const QByteArray conteudo = f.readAll();
    // Checked before the engine is called, so a wrong file changes nothing and the user sees the
    // expected columns in order.
    if (!TTabelaIBPT::CabecalhoCompleto(conteudo)) {
        QString msg = QStringLiteral(
            "Esse arquivo não tem o formato esperado. O arquivo IBPT deve ter as seguintes colunas/ordem:");
        for (const QString &c : TTabelaIBPT::Colunas())
            msg += QStringLiteral("\r\n- ") + c;
        MsgInfo(msg);
        return false;
    }
    // Hides the bar on every way out from here, including an exception thrown by the import.
    struct Esconde {
        QProgressBar *b;
        ~Esconde() {
            if (b) b->hide();
        }
    } esconde{aBarra};
    if (aBarra) {
        aBarra->setValue(0);
        aBarra->show();
    }
    const std::uint32_t n =
        d->DM()->ImportaIBPT(conteudo, qz::DateTime::today(), QString(),
                             [aBarra](const QString &, std::uint32_t aPos, std::uint32_t aTotal) {
                                 if (!aBarra) return;
                                 aBarra->setMaximum(int(aTotal));
                                 aBarra->setValue(int(aPos));
                                 // Handling events on every tenth position lets the bar repaint
                                 // during the import; user input is held back so no other command
                                 // can start in the middle of it.
                                 if (aPos % 10 == 0)
                                     QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                             });
    d->Tab().tNFConfig.refresh();
    MsgInfo(QStringLiteral("Arquivo IBPT importado com sucesso - %1 NCMs").arg(n));
    return true;
}

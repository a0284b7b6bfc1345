/*
 * Shows the transaction's contact as a line that the user can fill or clear from the keyboard,
 * next to a delivery line that stays hidden. Each refresh reads the contact number from the
 * transaction and looks its name up in the customer table, so the line holds no number of its own.
 * A key first changes the transaction, then refreshes the line, and last calls OnChange so that
 * the owner sees both already up to date.
 */
#include "sales/qzaFrmIME_Cli.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "objects/TipoTran.h"
#include "objects/qzMovEst.h"
#include "platform/db/Table.h"
#include "platform/widgets/MyPanel.h"
#include "sales/GanchosVendas.h"
#include "sales/ModosME2.h"
#include "sales/qzaFrmIME_Root.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"
#include "shell/TabelasDados.h"

namespace {

// Gives an empty string for a number of zero or less, for a database that is not open and for a
// number without a record. The table is opened here when nothing has opened it yet.
QString nomeContato(std::int32_t aCliente) {
    TDados *d = TDados::Dados();
    if (aCliente <= 0 || !d || !d->DBAberto()) return {};
    qz::db::Table &cli = d->Tab().tbCli;
    if (!cli.isOpen()) cli.open();
    return cli.findKey({aCliente}) ? cli.field(QStringLiteral("Nome")).asString() : QString();
}

} // namespace

TFrmIME_Cli::TFrmIME_Cli(TFrmIME_Base *aParentIME) : TFrmIME_Base_Item(aParentIME) {
    panPri->setObjectName(QStringLiteral("FrmIME_Cli"));
    auto *lay = new QHBoxLayout(panItem);
    lay->setContentsMargins(8, 2, 8, 2);
    panCentro = new QFrame(panItem);
    panCentro->setObjectName(QStringLiteral("panCentro"));
    auto *centro = new QHBoxLayout(panCentro);
    centro->setContentsMargins(0, 0, 0, 0);
    lbNomeCli = new QLabel(panCentro);
    lbNomeCli->setObjectName(QStringLiteral("lbNomeCli"));
    centro->addWidget(lbNomeCli);
    lbDadosNF = new QLabel(panItem);
    lbDadosNF->setObjectName(QStringLiteral("lbDadosNF"));
    lbDadosNF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbDadosNF->setCursor(Qt::PointingHandCursor);
    lbDadosNF->setVisible(false);
    lay->addWidget(panCentro, 1);
    lay->addWidget(lbDadosNF);
    panCentro->installEventFilter(this);
    lbNomeCli->installEventFilter(this);
}

void TFrmIME_Cli::Update() {
    TqzMovEst *me = MovEst();
    if (!me) return;
    // Without a contact the line still shows when FidResgate is set or when the mode of this
    // transaction type has ContatoSempre.
    const bool mostra =
        me->Cliente() > 0 || me->FidResgate() || ModoME2(me->Tipo(), me->FidResgate()).ContatoSempre;
    panPri->setVisible(mostra);
    const QString nome = nomeContato(me->Cliente());
    lbNomeCli->setText(nome.isEmpty() ? QStringLiteral("Selecione um contato (F5)") : nome);
    if (TFrmIME_Root *r = Root()) lbNomeCli->setFont(r->lbFontS->font());
    PaintSel();
}

bool TFrmIME_Cli::TeclaLinha(int aKey) {
    TqzMovEst *me = MovEst();
    if (!me) return false;
    try {
        if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter) {
            std::int32_t cli = me->Cliente();
            // The number reaches the transaction only when the dialog returns true; after a
            // cancelled search the local copy is dropped and OnChange is not called.
            if (Dialogo(GanchosVendas().TFrmEditContato_Pesquisa, "TFrmEditContato.Pesquisa")(*me, cli)) {
                me->SetCliente(cli);
                Update();
                if (OnChange) OnChange();
            }
            return true;
        }
        if (aKey == Qt::Key_Delete) {
            // Zero stands for no contact: the refresh then shows the prompt, or hides the line if
            // nothing else keeps it visible.
            me->SetCliente(0);
            Update();
            if (OnChange) OnChange();
            return true;
        }
    } catch (const std::exception &e) {
        // After an error the key still counts as taken.
        MostraExcecao(panPri, QStringLiteral("TFrmIME_Cli"), e);
        return true;
    }
    return false;
}

bool TFrmIME_Cli::eventFilter(QObject *watched, QEvent *event) {
    // The focus moves first, then the press goes on to the base filter.
    if (event->type() == QEvent::MouseButtonPress) FocusThis();
    return TFrmIME_Base_Item::eventFilter(watched, event);
}

TFrmIME_Entrega::TFrmIME_Entrega(TFrmIME_Base *aParentIME) : TFrmIME_Base_Item(aParentIME) {
    panPri->setObjectName(QStringLiteral("FrmIME_Entrega"));
    auto *lay = new QHBoxLayout(panItem);
    lay->setContentsMargins(8, 2, 8, 2);
    panCentro = new QFrame(panItem);
    panCentro->setObjectName(QStringLiteral("panCentro"));
    lay->addWidget(panCentro, 1);
    panPri->setVisible(false);
}

void TFrmIME_Entrega::Update() {
    // Shown while the delivery panel holds an address; there is none yet.
    panPri->setVisible(false);
}

/*
 * Shows and edits one supplier line, leaving what concerns the whole list to callbacks set by its
 * owner. Load and Pesquisar both end in SetFornecedor, which looks up the name, stores the ID,
 * reports the change and calls Update. Update asks the owner for the main supplier and the count,
 * then decides which marker and buttons show. Focus changes reach Update through the event filter,
 * so the highlight follows the two text boxes.
 */
#include "purchases/qzaFrmPanFor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "products/qzaFrmPesqFor.h"
#include "purchases/DadosAbertos.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

namespace {

// The line's colour while one of its boxes has the focus.
const QColor CorFoco = QColor(0xFB, 0xFB, 0xE6);

// Also false when there is no data module, so the picker and the delete button are refused then.
bool temDireito() {
    TDados *d = DadosAbertos();
    return d && d->TemDireitoAtual(drListaFornecedores);
}

} // namespace

TFrmPanFor::TFrmPanFor(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrmPanFor"));
    // Needed for the window colour set in Update to be painted.
    setAutoFillBackground(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    lblFornecedor = new QLabel(QStringLiteral("Fornecedor"), this);
    edFor = new QLineEdit(this);
    edFor->setObjectName(QStringLiteral("edFor"));
    // The supplier is an ID behind a displayed name, so it comes from the picker and is never
    // typed.
    edFor->setReadOnly(true);
    btnPesquisar = new QPushButton(QStringLiteral("..."), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setFocusPolicy(Qt::NoFocus);
    lblRef = new QLabel(QStringLiteral("Código Ref."), this);
    edRef = new QLineEdit(this);
    edRef->setObjectName(QStringLiteral("edRef"));
    edRef->setMaxLength(20);
    lblPrincipal = new QLabel(QStringLiteral("(Principal)"), this);
    btnTornarPrincipal = new QPushButton(QStringLiteral("Tornar Principal"), this);
    btnTornarPrincipal->setObjectName(QStringLiteral("btnTornarPrincipal"));
    btnTornarPrincipal->setFlat(true);
    // Clicking must not take the focus from the boxes: this button shows only while one of them
    // has it, and Update would hide it before the click was complete. The same holds for the
    // delete button.
    btnTornarPrincipal->setFocusPolicy(Qt::NoFocus);
    btnApagar = new QPushButton(QStringLiteral("Apagar"), this);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    btnApagar->setFocusPolicy(Qt::NoFocus);
    l->addWidget(lblFornecedor);
    l->addWidget(edFor, 2);
    l->addWidget(btnPesquisar);
    l->addWidget(lblRef);
    l->addWidget(edRef, 1);
    l->addWidget(lblPrincipal);
    l->addWidget(btnTornarPrincipal);
    l->addWidget(btnApagar);
    edFor->installEventFilter(this);
    edRef->installEventFilter(this);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { protegido([this] { Pesquisar(); }); });
    connect(btnTornarPrincipal, &QPushButton::clicked, this, [this] {
        if (OnSetPadrao) OnSetPadrao(*this);
    });
    connect(btnApagar, &QPushButton::clicked, this, [this] {
        protegido([this] {
            if (!temDireito()) throw EVeltrin(QStringLiteral("Usuário sem permissão."));
            if (OnApagar) OnApagar(*this);
        });
    });
    Update();
}

QString TFrmPanFor::Ref() const {
    return edRef->text();
}

bool TFrmPanFor::IsFocused() const {
    return edFor->hasFocus() || edRef->hasFocus();
}

void TFrmPanFor::Load(std::int32_t aFor, const QString &aRef) {
    // Negative IDs become 0 first; converted directly, -1 would turn into 4294967295.
    FForA = std::uint32_t(qMax(aFor, 0));
    FRefA = aRef;
    // Set before SetFornecedor, so a listener of OnChangeFornecedor that calls Ref() reads the new
    // reference.
    edRef->setText(aRef);
    SetFornecedor(aFor);
}

// The ID is stored even when no name is found, and the box is then empty. The callback also fires
// when the supplier stays the same.
void TFrmPanFor::SetFornecedor(std::int32_t aFor) {
    QString nome;
    if (TDados *d = DadosAbertos(); d && aFor > 0) {
        qz::db::Query q(d->Db(), QStringLiteral("select Nome from Cliente where ID = :id"));
        q.setParam(QStringLiteral("id"), qz::Variant(qint64(aFor)));
        q.open();
        if (!q.eof()) nome = q.field(0).asString();
    }
    edFor->setText(nome);
    const std::int32_t antigo = FFor;
    // Changed before the callback so that Fornecedor() already returns the new ID there. Update
    // comes last because the owner may choose another main supplier in response.
    FFor = aFor;
    if (OnChangeFornecedor) OnChangeFornecedor(antigo, aFor);
    Update();
}

void TFrmPanFor::Pesquisar() {
    if (!temDireito()) throw EVeltrin(QStringLiteral("Usuário sem permissão de acesso."));
    int id = FFor;
    QString nome;
    // Cancelling or choosing the same supplier again changes nothing. A duplicate is rejected
    // below before the line is touched, so the old supplier stays.
    if (!TFrmPesqFor::Pesquisar(id, nome, this) || id == FFor) return;
    if (FornecedorRepetido && FornecedorRepetido(*this, id))
        throw EVeltrin(QStringLiteral("Esse fornecedor já está na lista!"));
    SetFornecedor(id);
    edRef->setFocus();
}

// The marker and "Tornar Principal" need at least two suppliers. With three and main supplier 12,
// the line for 12 shows the marker; the line for 15 shows the button while it has the focus.
// Without OnFornecedorPadrao the count stays 0 and neither appears.
void TFrmPanFor::Update() {
    std::int32_t padrao = 0;
    int quant = 0;
    if (OnFornecedorPadrao) OnFornecedorPadrao(padrao, quant);
    const bool foco = IsFocused();
    lblPrincipal->setVisible(quant > 1 && FFor > 0 && FFor == padrao);
    lblFornecedor->setText(foco ? QStringLiteral("Fornecedor (F5)") : QStringLiteral("Fornecedor"));
    QPalette p = palette();
    p.setColor(QPalette::Window, foco ? CorFoco : QPalette().color(QPalette::Button));
    setPalette(p);
    btnApagar->setVisible(foco);
    btnTornarPrincipal->setVisible(foco && quant >= 2 && FFor > 0 && FFor != padrao);
}

void TFrmPanFor::Habilitar(bool aEnabled) {
    for (QWidget *w : std::initializer_list<QWidget *>{edFor, edRef, btnPesquisar, lblFornecedor, lblRef,
                                                       btnTornarPrincipal, btnApagar})
        w->setEnabled(aEnabled);
}

bool TFrmPanFor::eventFilter(QObject *aObj, QEvent *aEvento) {
    if (aEvento->type() == QEvent::FocusIn || aEvento->type() == QEvent::FocusOut) {
        // The event is not consumed; the line edit still needs it for its cursor.
        Update();
    } else if (aEvento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(aEvento)->key();
        // Enter goes from the supplier to the reference and from there to whatever the owner chose
        // as next. It is consumed so that a dialog's default button is not pressed.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (aObj == edFor)
                edRef->setFocus();
            else if (OnFocusNext)
                OnFocusNext();
            return true;
        }
        if (tecla == Qt::Key_F5 && aObj == edFor) {
            protegido([this] { Pesquisar(); });
            return true;
        }
    }
    return QFrame::eventFilter(aObj, aEvento);
}

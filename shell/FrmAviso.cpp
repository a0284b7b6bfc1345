/*
 * Edits one notice in FCopia, an in-memory table with one row, and touches the caller's table only
 * in Gravar. Novo or Editar fills the copy, Mostra loads the controls and runs the dialog, and
 * from then on each control change is written straight to the copy. AplicaTipo derives from Tipo
 * which groups are enabled, and Gravar relies on those enabled states to know which fields are
 * required. FMostrando blocks the write-back while the controls are being loaded. A save that
 * fails puts the copy back in edit state, so typing and saving can continue.
 */
#include "shell/FrmAviso.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/OpenDialog.h"
#include "shell/Protegido.h"
#include "shell/SomAviso.h"

using qz::db::FieldType;

namespace {

const QString kMinutos = QStringLiteral("Minutos");
const QString kTexto = QStringLiteral("AvisoTexto");
const QString kSegundos = QStringLiteral("SegAvisoTexto");
const QString kPiscar = QStringLiteral("PiscarAvisoTexto");
const QString kSom = QStringLiteral("Som");
const QString kTipo = QStringLiteral("Tipo");

QSpinBox *spin(QWidget *pai, const char *nome) {
    auto *s = new QSpinBox(pai);
    s->setObjectName(QLatin1String(nome));
    // Matches the UInt16 fields the two spin boxes write to, so a value that can be entered also
    // fits.
    s->setRange(0, 65535);
    return s;
}

} // namespace

TFrmAviso::TFrmAviso(QWidget *AOwner) : BaseDialog(AOwner), FCopia(QStringLiteral("mtAviso")) {
    setObjectName(QStringLiteral("FrmAviso"));
    setWindowTitle(QStringLiteral("Aviso de tempo acabando"));
    // The copy shares its field names with the caller's table, because TDados::CopiaCampos moves
    // the values in both directions.
    FCopia.addField(kMinutos, FieldType::UInt16);
    FCopia.addField(kTexto, FieldType::WideString, 50);
    FCopia.addField(kSegundos, FieldType::UInt16);
    FCopia.addField(kPiscar, FieldType::Bool);
    FCopia.addField(kSom, FieldType::Blob);
    FCopia.addField(kTipo, FieldType::UInt16);
    FCopia.open();
    FSom = new TSomAviso(this);

    auto *raiz = new QVBoxLayout(this);
    auto *barra = new qz::widgets::CommandBar(QStringLiteral("BarMgrBar1"), this);
    cmGravar = barra->addLargeButton(QStringLiteral("cmGravar"), QStringLiteral("&Salvar"));
    cmCancelar = barra->addLargeButton(QStringLiteral("cmCancelar"), QStringLiteral("&Cancelar"));
    raiz->addWidget(barra);

    auto *linhaMin = new QHBoxLayout;
    linhaMin->addWidget(new QLabel(QStringLiteral("Mostrar aviso quando estiver faltando "), this));
    edMinutos = spin(this, "edMinutos");
    linhaMin->addWidget(edMinutos);
    linhaMin->addWidget(new QLabel(QStringLiteral("minutos"), this));
    linhaMin->addStretch();
    raiz->addLayout(linhaMin);

    grpTexto = new QGroupBox(QStringLiteral(" Aviso de Texto "), this);
    grpTexto->setObjectName(QStringLiteral("grpTexto"));
    auto *lt = new QVBoxLayout(grpTexto);
    auto *linhaTexto = new QHBoxLayout;
    linhaTexto->addWidget(new QLabel(QStringLiteral("Texto"), grpTexto));
    edTexto = new QLineEdit(grpTexto);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMaxLength(50);
    linhaTexto->addWidget(edTexto);
    lt->addLayout(linhaTexto);
    auto *linhaSeg = new QHBoxLayout;
    linhaSeg->addWidget(new QLabel(QStringLiteral("Mostrar aviso por"), grpTexto));
    edSegundos = spin(grpTexto, "edSegundos");
    linhaSeg->addWidget(edSegundos);
    linhaSeg->addWidget(new QLabel(QStringLiteral("segundos"), grpTexto));
    linhaSeg->addStretch();
    lt->addLayout(linhaSeg);
    cbPiscar = new QCheckBox(QStringLiteral("Mostrar aviso piscando"), grpTexto);
    cbPiscar->setObjectName(QStringLiteral("cbPiscar"));
    lt->addWidget(cbPiscar);
    raiz->addWidget(grpTexto);

    rgTipo = new QGroupBox(QStringLiteral(" Tipo de Aviso "), this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto *ltipo = new QHBoxLayout(rgTipo);
    FTipos = new QButtonGroup(this);
    const QString tipos[] = {QStringLiteral("Aviso de Texto"), QStringLiteral("Aviso Sonoro"),
                             QStringLiteral("Aviso de Texto + Som")};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(tipos[i], rgTipo);
        r->setObjectName(QStringLiteral("rbTipo%1").arg(i));
        // The button's id is the value stored in Tipo: 0 text, 1 sound, 2 both. AplicaTipo tests
        // these numbers, so the order of the captions must not change.
        FTipos->addButton(r, i);
        ltipo->addWidget(r);
    }
    raiz->addWidget(rgTipo);

    grpSom = new QGroupBox(QStringLiteral(" Aviso Sonoro "), this);
    grpSom->setObjectName(QStringLiteral("grpSom"));
    auto *ls = new QHBoxLayout(grpSom);
    btnOuvir = new QToolButton(grpSom);
    btnOuvir->setObjectName(QStringLiteral("btnOuvir"));
    btnOuvir->setText(QStringLiteral("Ouvir"));
    btnSelecionar = new QToolButton(grpSom);
    btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    btnSelecionar->setText(QStringLiteral("Selecionar um arquivo de som"));
    ls->addWidget(btnOuvir);
    ls->addWidget(btnSelecionar);
    ls->addStretch();
    raiz->addWidget(grpSom);

    // The controls write through to the copy.
    auto grava = [this](const QString &campo, auto &&valor) {
        // While MostraCampos loads the controls their signals fire too; writing then would only
        // echo the copy's own values. Outside Edit or Insert the copy takes no writes.
        if (FMostrando || !Editando()) return;
        valor(FCopia.field(campo));
    };
    connect(edMinutos, &QSpinBox::valueChanged, this,
            [grava](int v) { grava(kMinutos, [v](qz::db::Field f) { f.setInt(v); }); });
    connect(edSegundos, &QSpinBox::valueChanged, this,
            [grava](int v) { grava(kSegundos, [v](qz::db::Field f) { f.setInt(v); }); });
    connect(edTexto, &QLineEdit::textChanged, this,
            [grava](const QString &t) { grava(kTexto, [&t](qz::db::Field f) { f.setString(t); }); });
    connect(cbPiscar, &QCheckBox::toggled, this,
            [grava](bool b) { grava(kPiscar, [b](qz::db::Field f) { f.setBool(b); }); });
    connect(FTipos, &QButtonGroup::idToggled, this, [this, grava](int id, bool marcado) {
        // A change of choice fires twice, once for the button released and once for the one
        // checked: going from 0 to 2 gives (0, false) and (2, true). Only the second holds the new
        // type.
        if (!marcado) return;
        grava(kTipo, [id](qz::db::Field f) { f.setInt(id); });
        // Has to follow the write above, since AplicaTipo reads the type from the copy and not
        // from the buttons. During loading it is left to showEvent.
        if (!FMostrando) AplicaTipo();
    });
    connect(cmGravar, &QToolButton::clicked, this, [this] { cmGravarClick(); });
    connect(cmCancelar, &QToolButton::clicked, this, [this] { reject(); });
    connect(btnSelecionar, &QToolButton::clicked, this,
            [this] { protegido([this] { btnSelecionarClick(); }); });
    connect(btnOuvir, &QToolButton::clicked, this, [this] { protegido([this] { btnOuvirClick(); }); });
}

TFrmAviso::~TFrmAviso() = default;

bool TFrmAviso::Editando() const {
    return FCopia.state() == qz::db::MemTable::State::Edit ||
           FCopia.state() == qz::db::MemTable::State::Insert;
}

// Starts as a text notice shown for 20 seconds. Minutos starts at 0, which Gravar refuses, so the
// user has to enter a value.
void TFrmAviso::Novo(qz::db::Table &aTabela) {
    FNovo = true;
    FTabela = &aTabela;
    FCopia.insert();
    FCopia.field(kMinutos).setInt(0);
    FCopia.field(kTipo).setInt(0);
    FCopia.field(kSegundos).setInt(20);
    Mostra();
}

// Copies the table's current row. Gravar later calls edit on that table without positioning it
// again, so it has to stay on this row while the dialog is open.
void TFrmAviso::Editar(qz::db::Table &aTabela) {
    FNovo = false;
    FTabela = &aTabela;
    FCopia.insert();
    TDados::CopiaCampos(aTabela, FCopia);
    // Posting makes the loaded values the copy's row; reopening it for editing lets the controls
    // write to it.
    FCopia.post();
    FCopia.edit();
    Mostra();
}

void TFrmAviso::Mostra() {
    MostraCampos();
    runModal();
    // The dialog deletes itself once control is back in the event loop, so it must be created with
    // new, never on the stack, and the caller must not delete it as well.
    deleteLater();
}

void TFrmAviso::MostraCampos() {
    FMostrando = true;
    edMinutos->setValue(FCopia.field(kMinutos).asInt());
    edTexto->setText(FCopia.field(kTexto).asString());
    edSegundos->setValue(FCopia.field(kSegundos).asInt());
    cbPiscar->setChecked(FCopia.field(kPiscar).asBool());
    // A stored type other than 0 to 2 has no button, and the radio buttons are then left as they
    // are.
    if (QAbstractButton *b = FTipos->button(FCopia.field(kTipo).asInt())) b->setChecked(true);
    FMostrando = false;
}

void TFrmAviso::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    TDados *d = TDados::Dados();
    // Without a TDados instance saving is disabled, just as it is when the right is missing.
    cmGravar->setEnabled(d && d->TemDireitoAtual(DireitoSalvar));
    // Brings the groups in line with the loaded type, because the toggles made during loading
    // skipped this step.
    AplicaTipo();
}

// Ctrl+Enter saves from the keyboard. It calls the click handler directly, which is why that
// handler checks the button's enabled state itself.
void TFrmAviso::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        cmGravarClick();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

void TFrmAviso::AplicaTipo() {
    const int tipo = FCopia.field(kTipo).asInt();
    grpTexto->setEnabled(tipo == 0 || tipo == 2);
    const bool som = tipo > 0;
    // A text-only notice keeps no sound: switching from 2 to 0 and back to 2 means the file has to
    // be selected again. Only the copy loses it until a save.
    if (!som && Editando()) FCopia.field(kSom).setNull();
    grpSom->setEnabled(som);
    // Listening needs a sound already in the copy; the same condition switches the other button
    // between selecting and changing the file.
    const bool ouvir = som && !FCopia.field(kSom).isNull();
    btnOuvir->setEnabled(ouvir);
    btnSelecionar->setEnabled(som);
    btnSelecionar->setText(ouvir ? QStringLiteral("Alterar arquivo de som")
                                 : QStringLiteral("Selecionar um arquivo de som"));
}

void TFrmAviso::Gravar() {
    // A disabled group is not checked, so a sound-only notice (type 1) may have no text and a
    // text-only one (type 0) no sound. Text made of spaces counts as empty.
    if (grpTexto->isEnabled() && FCopia.field(kTexto).asString().trimmed().isEmpty())
        throw EVeltrin(QStringLiteral("É necessário digitar o texto que será exibido ao cliente"));
    if (grpSom->isEnabled() && FCopia.field(kSom).isNull())
        throw EVeltrin(
            QStringLiteral("É necessário selecionar um arquivo de som a ser tocado no momento do aviso"));
    if (FCopia.field(kMinutos).isNull() || FCopia.field(kMinutos).asInt() == 0)
        throw EVeltrin(QStringLiteral("É necessário informar a quantidade de minutos"));
    // Completes the pending edit before the row is copied out. Both handlers below must call edit
    // again, or later changes in the controls would be dropped by the Editando test.
    FCopia.post();
    try {
        if (FNovo)
            FTabela->insert();
        else
            FTabela->edit();
        TDados::CopiaCampos(FCopia, *FTabela);
        FTabela->post();
    } catch (const qz::db::KeyViolation &) {
        // Takes the table out of its unfinished insert or edit before the refusal is reported, so
        // that the next attempt starts from Browse.
        if (FTabela->state() != qz::db::Table::State::Browse) FTabela->cancel();
        FCopia.edit();
        throw EVeltrin(
            QStringLiteral("Já existe um aviso para %1 minutos").arg(FCopia.field(kMinutos).asInt()));
    } catch (...) {
        // Other failures may leave the table closed, so its state is looked at only when it is
        // open; the original exception then goes on to the caller.
        if (FTabela->isOpen() && FTabela->state() != qz::db::Table::State::Browse) FTabela->cancel();
        FCopia.edit();
        throw;
    }
    accept();
}

void TFrmAviso::cmGravarClick() {
    // Needed for Ctrl+Enter, which does not pass through the button and would otherwise save
    // without the right.
    if (!cmGravar->isEnabled()) return;
    protegido([this] { Gravar(); });
}

void TFrmAviso::btnSelecionarClick() {
    TOpenDialog dlg;
    dlg.Filter = QStringLiteral("Arquivos de Som |*.wav");
    dlg.DefaultExt = QStringLiteral("wav");
    if (!dlg.Execute(this)) return;
    QFile arquivo(dlg.FileName);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EVeltrin(QStringLiteral("Não foi possível ler o arquivo %1").arg(dlg.FileName));
    // The notice stores the file's content, not its path, so the file is no longer needed after
    // this.
    const QByteArray bytes = arquivo.readAll();
    if (!Editando()) FCopia.edit();
    FCopia.field(kSom).setBytes(bytes);
    // Run again because a sound is now present: it enables btnOuvir and changes the caption of
    // btnSelecionar.
    AplicaTipo();
}

void TFrmAviso::btnOuvirClick() {
    // The button is disabled without a sound, but this method is public and can be called
    // directly.
    if (FCopia.field(kSom).isNull())
        throw EVeltrin(QStringLiteral("O arquivo de som ainda não foi selecionado"));
    FSom->Toca(FCopia.field(kSom).asBytes());
}

/*
 * The editor works on FMT, a memory table with one row: CriaMT gives it a field per grid row and
 * copies the configuration row into it, the grid edits it, and Save carries it to the store server
 * through the global configuration object and then into tbConfig. The logos are changed with
 * buttons laid over the grid's viewport, which AjustaPos has to place again whenever rows move,
 * hide or gain or lose a picture. That row is kept in edit state between operations. Two flags
 * record logo changes, because Alterou does not compare the pictures themselves.
 */
#include "printing/qzaGM_FrmParam.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "objects/PastaPrograma.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/db/CopyFields.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "platform/widgets/VerticalGrid.h"
#include "printing/qzaDMCompModelos.h"
#include "shell/Dados.h"
#include "shell/OpenDialog.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

namespace {

using Kind = qz::widgets::VerticalGridRow::Kind;

// One editable parameter: nome is both the field name and the lookup key, and tamanho is the text
// length the editor takes, 0 for the kinds that use none.
struct CampoGMParam {
    const char *nome;
    const char *caption;
    Kind kind;
    int tamanho;
};

// Captions and editors of the template parameters; the grid takes them in the parameters' own order, then
// the three receipt options.
const CampoGMParam kCamposGMParam[] = {
    {"RecNomeLoja", "Nome da empresa", Kind::Text, 40},
    {"RecRodape", "Rodapé", Kind::Memo, 0},
    {"DocParam_Email", "E-mail", Kind::Text, 100},
    {"DocParam_Tel", "Telefone", Kind::Text, 15},
    {"DocParam_Tel2", "Telefone 2", Kind::Text, 15},
    {"DocParam_Cidade", "Cidade", Kind::Text, 50},
    {"DocParam_End", "Endereço", Kind::Text, 100},
    {"DocParam_CEP", "CEP", Kind::Text, 9},
    {"DocParam_CNPJ", "CNPJ", Kind::Text, 19},
    {"DocParam_IE", "Inscrição Estadual", Kind::Text, 19},
    {"DocParam_Site", "Site", Kind::Text, 100},
    {"DocParam_Facebook", "Facebook", Kind::Text, 100},
    {"DocParam_Instagram", "Instagram", Kind::Text, 50},
    {"DocParam_Whats", "WhatsApp", Kind::Text, 15},
    {"DocParam_Whats2", "WhatsApp 2", Kind::Text, 15},
    {"DocParam_InfoExtra", "Informações Extras", Kind::Text, 100},
    {"DocParam_Logo", "Logo da empresa", Kind::Picture, 0},
    {"DocParam_Logo2", "Logo da empresa 2", Kind::Picture, 0},
    {"DocParam_Top1", "Dados Livres 1", Kind::Text, 50},
    {"DocParam_Top2", "Dados Livres 2", Kind::Text, 50},
    {"DocParam_Top3", "Dados Livres 3", Kind::Text, 50},
    {"RecImprimeMeioPagto", "Imprimir meio\nde pagamento", Kind::Boolean, 0},
    {"RecPrefixoMeioPagto", "Texto que antecede o \nmeio de pagamento", Kind::Text, 30},
    {"RecAddObsItem", "Imprimir observação\ndos itens", Kind::Boolean, 0},
};

// Index 0 holds logo 1: the methods take the logo number, 1 or 2, and subtract one.
const QString kLogoGMParam[2] = {QStringLiteral("DocParam_Logo"), QStringLiteral("DocParam_Logo2")};
// KB, counted as whole kilobytes.
constexpr qint64 kMaxLogoKB = 900;

// Builds the rows in the order of ParametrosModelo. A name with no entry in kCamposGMParam is
// skipped, so a new template parameter shows up only once it is described there. The inset, the
// width kept for the logo buttons, goes to picture rows alone.
std::vector<qz::widgets::VerticalGridRow> linhasGMParam(int inset) {
    std::vector<qz::widgets::VerticalGridRow> linhas;
    const auto adiciona = [&](const CampoGMParam &c) {
        linhas.push_back({QString::fromLatin1(c.nome), QString::fromUtf8(c.caption), c.kind, c.tamanho,
                          c.kind == Kind::Picture ? inset : 0});
    };
    const auto procura = [](const QString &nome) -> const CampoGMParam * {
        for (const CampoGMParam &c : kCamposGMParam)
            if (nome == QLatin1String(c.nome)) return &c;
        return nullptr;
    };
    for (const QString &nome : ParametrosModelo())
        if (const CampoGMParam *c = procura(nome)) adiciona(*c);
    // The lookup result is used without a null test here, so these three names must keep their
    // entries in kCamposGMParam.
    for (const char *opcao : {"RecImprimeMeioPagto", "RecPrefixoMeioPagto", "RecAddObsItem"})
        adiciona(*procura(QLatin1String(opcao)));
    return linhas;
}

// The type of the first field picks the accessor for both, so the two may be stored as different
// text types. Alterou passes the edited row's field first.
bool mesmoValorGMParam(const qz::db::Field &a, const qz::db::Field &b) {
    switch (a.type()) {
    case qz::db::FieldType::Bool:
        return a.asBool() == b.asBool();
    case qz::db::FieldType::Blob:
        return a.asBytes() == b.asBytes();
    default:
        return a.asString() == b.asString();
    }
}

// Null when there is no data module or its configuration table is closed. CriaMT then leaves the
// row blank, and Alterou can notice logo changes only.
qz::db::Table *configDoModulo() {
    TDados *d = TDados::Dados();
    if (!d) return nullptr;
    qz::db::Table &t = d->Tab().tbConfig;
    return t.isOpen() ? &t : nullptr;
}

// The picture bytes of the file, or the reason it is refused.
QByteArray leLogo(const QString &arquivo) {
    const auto grande = [] {
        return EVeltrin(QStringLiteral("O tamanho do arquivo de imagem não pode ser maior que ") +
                        QStringLiteral(" %1KB.").arg(kMaxLogoKB) + u'\n' +
                        QStringLiteral("Insira uma imagem com tamanho adequado."));
    };
    QFile f(arquivo);
    // The division drops the partial kilobyte: 922623 bytes (900 KB and 1023 bytes) still count as
    // 900 and pass, 922624 count as 901 and are refused.
    if (f.size() / 1024 > kMaxLogoKB) throw grande();
    if (!f.open(QIODevice::ReadOnly))
        throw EVeltrin(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
    // A file that grew since its size was looked at is not read whole.
    const QByteArray bytes = f.read((kMaxLogoKB + 1) * 1024);
    // The read stops at 901 KB, so a file that grew past the limit gives 901 here and is refused
    // instead of being stored cut short.
    if (bytes.size() / 1024 > kMaxLogoKB) throw grande();
    QBuffer buf;
    buf.setData(bytes);
    QImageReader leitor(&buf);
    const QByteArray formato = leitor.format();
    // The format is detected from the content, whatever the file's extension. Decoding the picture
    // as well refuses a file that has the right signature but cannot be read as an image.
    if ((formato != "png" && formato != "jpeg") || leitor.read().isNull())
        throw EVeltrin(QStringLiteral("O arquivo %1 não é uma imagem PNG ou JPEG").arg(arquivo));
    return bytes;
}

} // namespace

TFrmGMParam::TFrmGMParam(QWidget *AOwner)
    : TfrmBaseNew(AOwner), FMT(std::make_unique<qz::db::MemTable>(QStringLiteral("MT"))) {
    setObjectName(QStringLiteral("FrmGMParam"));
    setWindowTitle(QStringLiteral("Parâmetros para o documento"));
    auto *layout = new QVBoxLayout(this);
    Grid = new qz::widgets::VerticalGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    layout->addWidget(Grid, 1);

    panBotoes = new QWidget(this);
    panBotoes->setObjectName(QStringLiteral("panBotoes"));
    auto *botoes = new QHBoxLayout(panBotoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("Salvar - F2"), panBotoes);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), panBotoes);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnCancelar);
    layout->addWidget(panBotoes);
    setConfirmButton(btnSalvar);
    setSwallowEnter(true);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    CriaBotoesLogo();
    // The picture rows must leave room for the wider of the select button and the delete and
    // change pair with its gap of 3, the same gap AjustaPos uses. With widths of 150, 60 and 60
    // the pair takes 123, so the inset is 150, and 162 with the margin of 12.
    int inset = 0;
    for (int i = 0; i < 2; ++i)
        inset = std::max({inset, btnSelLogo[i]->sizeHint().width(),
                          btnApagaLogo[i]->sizeHint().width() + 3 + btnAlteraLogo[i]->sizeHint().width()});
    // The table is filled before the grid is bound to it, and the signals are connected last,
    // because AjustaPos reads the logo fields of FMT.
    CriaMT();
    Grid->setDataset(FMT.get(), linhasGMParam(inset + 12));
    // The buttons follow their rows.
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { AjustaPos(); });
    connect(Grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { AjustaPos(); });
    connect(Grid->verticalHeader(), &QHeaderView::geometriesChanged, this, [this] { AjustaPos(); });
    resize(560, 520);
}

TFrmGMParam::~TFrmGMParam() {
    // Hiding a shown window, as QDialog's destructor does, moves the rows after the table is gone.
    disconnect(Grid->verticalScrollBar(), nullptr, this, nullptr);
    disconnect(Grid->verticalHeader(), nullptr, this, nullptr);
}

void TFrmGMParam::CriaMT() {
    FAlterouLogo = false;
    FAlterouLogo2 = false;
    // The same row list as the grid's, so that each grid row finds its field; only names and kinds
    // matter here, hence the inset of 0.
    for (const auto &l : linhasGMParam(0)) {
        qz::db::FieldType tipo = qz::db::FieldType::WideMemo;
        if (l.kind == Kind::Boolean) tipo = qz::db::FieldType::Bool;
        if (l.kind == Kind::Picture) tipo = qz::db::FieldType::Blob;
        // Texts without a length: a stored value longer than the editor takes is kept as it is.
        FMT->addField(l.field, tipo);
    }
    FMT->open();
    FMT->emptyTable();
    FMT->append();
    if (qz::db::Table *cfg = configDoModulo()) {
        // Another terminal may have changed the row since this one last read it.
        cfg->refresh();
        cfg->first();
        if (!cfg->isEmpty()) qz::db::copyFields(*cfg, *FMT);
    }
    // Post stores the copied values and edit opens the row again. SelecionaLogo and ApagaLogo
    // write their field without calling edit first, so each of them ends with this same pair.
    FMT->post();
    FMT->edit();
}

void TFrmGMParam::CriaBotoesLogo() {
    for (int i = 0; i < 2; ++i) {
        const QString n = i == 0 ? QString() : QStringLiteral("2");
        // As children of the viewport the buttons are clipped to the cell area and share the
        // coordinates AjustaPos moves them in.
        QWidget *vp = Grid->viewport();
        btnSelLogo[i] = new QPushButton(QStringLiteral("Selecionar uma imagem"), vp);
        btnSelLogo[i]->setObjectName(QStringLiteral("btnSelLogo") + n);
        btnApagaLogo[i] = new QPushButton(QStringLiteral("Excluir"), vp);
        btnApagaLogo[i]->setObjectName(QStringLiteral("btnApagaLogo") + n);
        btnApagaLogo[i]->setToolTip(QStringLiteral("Excluir a imagem"));
        btnAlteraLogo[i] = new QPushButton(QStringLiteral("Alterar"), vp);
        btnAlteraLogo[i]->setObjectName(QStringLiteral("btnAlteraLogo") + n);
        btnAlteraLogo[i]->setToolTip(QStringLiteral("Escolher outra imagem"));
        for (QPushButton *b : {btnSelLogo[i], btnApagaLogo[i], btnAlteraLogo[i]}) {
            // A click on a button leaves the keyboard focus where it was. The buttons stay hidden
            // until AjustaPos knows which of them suit the row.
            b->setFocusPolicy(Qt::NoFocus);
            b->resize(b->sizeHint());
            b->hide();
        }
        // Copied into the handlers, which run long after the loop variable is gone.
        const int logo = i + 1;
        connect(btnSelLogo[i], &QPushButton::clicked, this,
                [this, logo] { protegido([&] { SelecionaLogo(logo); }); });
        connect(btnAlteraLogo[i], &QPushButton::clicked, this,
                [this, logo] { protegido([&] { SelecionaLogo(logo); }); });
        connect(btnApagaLogo[i], &QPushButton::clicked, this,
                [this, logo] { protegido([&] { ApagaLogo(logo); }); });
    }
}

bool TFrmGMParam::Editar(const QStringList &aCampos, QWidget *AOwner) {
    TFrmGMParam f(AOwner);
    f.VisCampos(aCampos);
    // Comes after VisCampos, since the height is taken from the rows still shown.
    f.AjustaTamanho();
    return f.runModal();
}

// Hidden rows keep their values in FMT, so Save compares and writes them like the shown ones.
void TFrmGMParam::VisCampos(const QStringList &aCampos) {
    for (const auto &l : Grid->rows())
        Grid->setRowVisible(l.field, aCampos.contains(l.field, Qt::CaseInsensitive));
    AjustaPos();
}

// A visible row without a picture shows the select button, one with a picture shows delete and
// change, and a hidden row shows none.
void TFrmGMParam::AjustaPos() {
    for (int i = 0; i < 2; ++i) {
        const bool visivel = Grid->rowVisible(kLogoGMParam[i]);
        const bool vazio = FMT->field(kLogoGMParam[i]).asBytes().isEmpty();
        const QRect r = Grid->rowRect(kLogoGMParam[i]);
        // Viewport coordinates start right of the row headers.
        btnSelLogo[i]->move(6, r.top() + 3);
        // QRect's bottom is the last pixel inside, hence the + 1: a row from 100 with height 80
        // ends at 179, and a button 24 high goes to 179 + 1 - 3 - 24 = 153, with 3 pixels free
        // below it.
        btnApagaLogo[i]->move(6, r.bottom() + 1 - 3 - btnApagaLogo[i]->height());
        btnAlteraLogo[i]->move(btnApagaLogo[i]->x() + btnApagaLogo[i]->width() + 3, btnApagaLogo[i]->y());
        btnSelLogo[i]->setVisible(visivel && vazio);
        btnApagaLogo[i]->setVisible(visivel && !vazio);
        btnAlteraLogo[i]->setVisible(visivel && !vazio);
    }
}

void TFrmGMParam::SelecionaLogo(int aLogo) {
    TOpenDialog dlg;
    dlg.Filter = QStringLiteral("Imagens (PNG e Jpeg)|*.png;*.jpg");
    dlg.InitialDir = PastaPrograma();
    if (!dlg.Execute(this)) return;
    // A refused file throws here, before anything is written, so the current logo and its flag
    // stay as they were.
    const QByteArray bytes = leLogo(dlg.FileName);
    FMT->field(kLogoGMParam[aLogo - 1]).setBytes(bytes);
    FMT->post();
    FMT->edit();
    AlterouLogo(aLogo) = true;
    Grid->refreshValues();
    AjustaPos();
}

// The picture leaves only the edited row; the configuration keeps it until Save.
void TFrmGMParam::ApagaLogo(int aLogo) {
    FMT->field(kLogoGMParam[aLogo - 1]).setNull();
    FMT->post();
    FMT->edit();
    AlterouLogo(aLogo) = true;
    Grid->refreshValues();
    AjustaPos();
}

bool TFrmGMParam::Alterou() {
    // The flags come before the table test, so a logo change counts even without an open
    // configuration table, and Save then raises its connection error instead of returning quietly.
    if (FAlterouLogo || FAlterouLogo2) return true;
    qz::db::Table *cfg = configDoModulo();
    if (!cfg) return false;
    for (int i = 0; i < FMT->fieldCount(); ++i) {
        const qz::db::Field f = FMT->field(i);
        if (f.name() == kLogoGMParam[0] || f.name() == kLogoGMParam[1]) continue;
        // A field the configuration row does not have is left out of the comparison.
        const int c = cfg->fieldIndex(f.name());
        if (c >= 0 && !mesmoValorGMParam(f, cfg->field(c))) return true;
    }
    return false;
}

bool TFrmGMParam::Save() {
    if (!Alterou()) return false;
    TDados *d = TDados::Dados();
    qz::db::Table *cfg = configDoModulo();
    if (!d || !cfg || !d->CM().Ativo())
        throw EVeltrin(QStringLiteral("Não há conexão com o servidor para salvar os parâmetros"));
    TqzConfig &config = ConfigGlobal();
    config.AtualizaCache();
    try {
        // The edited values go into the configuration object the whole program shares. If the
        // server call fails, Reverte has to run before the error passes on, or the program would
        // go on with settings the store never took.
        config.LeDataset(*FMT);
        d->CM().SalvaAlteracoesObj(config, false);
    } catch (...) {
        config.Reverte();
        throw;
    }
    // Reached only once the server took the values, so the local row does not get ahead of it. On
    // an error the edit is cancelled and the logo flags stay set, so a later Save still sees a
    // changed logo.
    cfg->edit();
    try {
        qz::db::copyFields(*FMT, *cfg);
        // A removed logo ends as null in the row, whatever the copy left there.
        for (const QString &logo : kLogoGMParam)
            if (FMT->field(logo).asBytes().isEmpty()) cfg->field(logo).setNull();
        cfg->post();
    } catch (...) {
        cfg->cancel();
        throw;
    }
    FAlterouLogo = false;
    FAlterouLogo2 = false;
    return true;
}

void TFrmGMParam::btnSalvarClick() {
    bool salvo = false;
    protegido([&] {
        // The result is not looked at: with nothing changed the window closes too. When Save
        // throws, salvo stays false and the window remains open with the typed values.
        Save();
        salvo = true;
    });
    if (salvo) accept();
}

// With the button panel hidden, saving is left to the host window, through Save.
void TFrmGMParam::Embute(QWidget *aPagina) {
    FEmbutido = true;
    // The Qt::Widget flag turns the dialog into a plain child. Changing the parent also hides it,
    // which is why show is called at the end.
    setParent(aPagina, Qt::Widget);
    panBotoes->hide();
    setConfirmButton(nullptr);
    if (!aPagina->layout()) {
        auto *l = new QVBoxLayout(aPagina);
        l->setContentsMargins(0, 0, 0, 0);
    }
    aPagina->layout()->addWidget(this);
    show();
}

void TFrmGMParam::AjustaTamanho() {
    // Tall enough for the shown rows, within a window that fits a small screen.
    const QMargins m = layout()->contentsMargins();
    // For example, 300 of rows, 40 of buttons, a spacing of 6 and margins of 9 and 9 give 364.
    // Beyond 640 the grid scrolls.
    const int altura =
        Grid->contentHeight() + panBotoes->sizeHint().height() + layout()->spacing() + m.top() + m.bottom();
    resize(width(), std::clamp(altura, 200, 640));
}

void TFrmGMParam::showEvent(QShowEvent *event) {
    TfrmBaseNew::showEvent(event);
    // Showing the window applies its layout, which can move the rows after the buttons were last
    // placed.
    AjustaPos();
}

void TFrmGMParam::keyPressEvent(QKeyEvent *event) {
    // QWidget's handler is called directly, past the dialog's own, which would close the page on
    // Esc. It ignores the key, so the event goes up to the parent.
    if (FEmbutido) {
        // The host window's keys.
        QWidget::keyPressEvent(event);
        return;
    }
    TfrmBaseNew::keyPressEvent(event);
}

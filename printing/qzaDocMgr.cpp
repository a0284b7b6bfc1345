/*
 * Lets the user pick a print template in up to three pages: the filtered list, the store
 * parameters the template uses, and a preview. Run sets the type and paper, fills the list and
 * shows the dialog modally; Avancar and Voltar then move between pages through vaiPara. One
 * cursor, tDoc, feeds both the list and the pages, so it is moved to the current item's row before
 * a template or picture is read. Parameters and preview work on a temporary file written from that
 * row. Download, customising and deleting are hooks supplied from elsewhere.
 */
#include "printing/qzaDocMgr.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/core/Guid.h"
#include "platform/db/WordIndex.h"
#include "platform/report/Report.h"
#include "platform/report/print/ReportPreview.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/ListasModelo.h"
#include "printing/ModulosDoc.h"
#include "printing/qzaGM_FrmParam.h"
#include "shell/Dados.h"
#include "shell/GanchosDados.h"

namespace {

const QString FormDocMgr = QStringLiteral("FrmDocMgr");
const QString ChaveLangFilter = QStringLiteral("lang_filter");
// MsgSyncFeito reloads the list, while MsgSyncEstado only refreshes the download indicator; recebe
// tells them apart.
constexpr int MsgSyncFeito = 1024;
constexpr int MsgSyncEstado = 1025;

// What each list item carries: the UID identifies the template across refills, the row id takes
// tDoc back to its record, and the notes are the description the delegate draws.
enum Papel : int { RoleUID = Qt::UserRole, RoleRowId, RoleObs };

// Called while the constructor initialises tDoc, so without an open store database the dialog
// fails to construct with this message.
qz::db::Database &bancoDaLoja() {
    TDados *d = TDados::Dados();
    if (!d) throw std::runtime_error("O banco de dados da loja não está aberto");
    return d->Db();
}

// Quotes a text for a filter expression by doubling the quotes inside it: D'Or becomes 'D''Or',
// and an empty text becomes ''.
QString citado(const QString &aTexto) {
    QString t = aTexto;
    return u'\'' + t.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The fiscal types keep their templates to the maker: no customise or delete links for them.
bool tipoFiscal(std::uint8_t aTipo) {
    return aTipo == 4 || aTipo == 5 || aTipo == 7;
}

// Each template as its name in bold with its description under it.
class DelegateDoc : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont fonteNome() {
        QFont f;
        f.setFamilies({QStringLiteral("Segoe UI Semibold"), QStringLiteral("Segoe UI")});
        f.setWeight(QFont::DemiBold);
        f.setPixelSize(16);
        return f;
    }
    static QFont fonteObs() {
        QFont f;
        f.setFamilies({QStringLiteral("Tahoma")});
        f.setPixelSize(12);
        return f;
    }

    // Must agree with the margins in paint. With a name 21 pixels high and notes wrapped to 30,
    // the height is 21 + 8 + 30 + 2 = 61; paint takes off 4 above and below, then the name and the
    // gap of 2, which leaves the notes their 30. The minimum width of 120 serves while the view is
    // still very narrow.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const QString obs = index.data(RoleObs).toString();
        int h = QFontMetrics(fonteNome()).height() + 8;
        if (!obs.isEmpty()) {
            const QRect r = QFontMetrics(fonteObs())
                                .boundingRect(QRect(0, 0, std::max(option.rect.width() - 16, 120), 1000),
                                              Qt::TextWordWrap, obs);
            h += r.height() + 2;
        }
        return {option.rect.width(), h};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With its text emptied, the style draws only the background and selection; otherwise the
        // name would appear a second time under the text painted below.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const bool sel = opt.state & QStyle::State_Selected;
        const QRect r = option.rect.adjusted(8, 4, -8, -4);
        p->save();
        p->setFont(fonteNome());
        p->setPen(sel ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text));
        const int hNome = QFontMetrics(fonteNome()).height();
        p->drawText(QRect(r.left(), r.top(), r.width(), hNome), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        p->setFont(fonteObs());
        p->setPen(sel ? opt.palette.color(QPalette::HighlightedText) : QColor(0x44, 0x44, 0x44));
        p->drawText(QRect(r.left(), r.top() + hNome + 2, r.width(), r.height() - hNome - 2),
                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data(RoleObs).toString());
        p->restore();
    }
};

// The href is only a placeholder: a QLabel does not open links by itself unless told to, it emits
// linkActivated, which montaPagina0 connects.
QLabel *link(const QString &aTexto, const char *aNome, QWidget *aPai) {
    auto *l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(aTexto.toHtmlEscaped()), aPai);
    l->setObjectName(QLatin1String(aNome));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

QLabel *passo(const char *aNome, QWidget *aPai) {
    auto *l = new QLabel(aPai);
    l->setObjectName(QLatin1String(aNome));
    QFont f = l->font();
    f.setPixelSize(18);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TGanchosDocMgr &GanchosDocMgr() {
    static TGanchosDocMgr g;
    return g;
}

TFrmDocMgr::TFrmDocMgr(QWidget *parent)
    : qz::widgets::BaseDialog(parent),
      tDoc(bancoDaLoja(), QStringLiteral("Doc"), QStringLiteral("ITipoBobinaNome")),
      FMensagens([this](qz::ui::Message &m) { recebe(m); }) {
    setObjectName(QStringLiteral("FrmDocMgr"));
    setWindowTitle(QStringLiteral("Modelos de impressão"));
    resize(860, 600);

    auto *raiz = new QVBoxLayout(this);
    Paginas = new QStackedWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    raiz->addWidget(Paginas, 1);

    auto *tsEscolha = new QWidget(Paginas);
    tsEscolha->setObjectName(QStringLiteral("tsEscolha"));
    // Creates tabPapel, edBusca, cbLangFilter and lvDocs, so it has to run before the rest of the
    // constructor touches any of them.
    montaPagina0(tsEscolha);
    Paginas->addWidget(tsEscolha);

    auto *tsParams = new QWidget(Paginas);
    tsParams->setObjectName(QStringLiteral("tsParams"));
    auto *lParams = new QVBoxLayout(tsParams);
    lbPasso2 = passo("lbPasso2", tsParams);
    lParams->addWidget(lbPasso2);
    auto *panParams = new QWidget(tsParams);
    panParams->setObjectName(QStringLiteral("panParams"));
    lParams->addWidget(panParams, 1);
    Paginas->addWidget(tsParams);

    tsPreview = new QWidget(Paginas);
    tsPreview->setObjectName(QStringLiteral("tsPreview"));
    auto *lPreview = new QVBoxLayout(tsPreview);
    lbPasso3 = passo("lbPasso3", tsPreview);
    lPreview->addWidget(lbPasso3);
    lbAvisoPreview = new QLabel(tsPreview);
    lbAvisoPreview->setObjectName(QStringLiteral("lbAvisoPreview"));
    lbAvisoPreview->setWordWrap(true);
    lbAvisoPreview->setAlignment(Qt::AlignCenter);
    lbAvisoPreview->hide();
    lPreview->addWidget(lbAvisoPreview, 1);
    Paginas->addWidget(tsPreview);

    auto *rodape = new QHBoxLayout;
    lbBaixando = new QLabel(QStringLiteral("Baixando modelos ..."), this);
    lbBaixando->setObjectName(QStringLiteral("lbBaixando"));
    btnBaixar = new QPushButton(QStringLiteral("Baixar modelos"), this);
    btnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    btnVoltar = new QPushButton(QStringLiteral("<< Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnAvancar = new QPushButton(QStringLiteral("Avançar >>"), this);
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    btnAvancar->setDefault(true);
    rodape->addWidget(lbBaixando);
    rodape->addWidget(btnBaixar);
    rodape->addStretch(1);
    rodape->addWidget(btnVoltar);
    rodape->addWidget(btnAvancar);
    raiz->addLayout(rodape);

    connect(btnAvancar, &QPushButton::clicked, this, &TFrmDocMgr::Avancar);
    connect(btnVoltar, &QPushButton::clicked, this, &TFrmDocMgr::Voltar);
    connect(btnBaixar, &QPushButton::clicked, this, [this] {
        ExigeGancho(bool(GanchosDocMgr().IniciaDocSync), QStringLiteral("O download de modelos"));
        GanchosDocMgr().IniciaDocSync(FMensagens.handle(), true);
        atualizaIndicador();
    });

    {
        // Blocked because restoring the stored choice would otherwise run mudaLangFilter and fill
        // the list before Run has set the template type.
        const QSignalBlocker b(cbLangFilter);
        TDados *d = TDados::Dados();
        cbLangFilter->setChecked(d ? d->LeCfgFormBool(FormDocMgr, ChaveLangFilter, true) : true);
    }
    atualizaIndicador();
    FTimerSync = new QTimer(this);
    // The indicator is also polled every two seconds, so it stays right even when no state message
    // arrives.
    FTimerSync->setInterval(2000);
    connect(FTimerSync, &QTimer::timeout, this, &TFrmDocMgr::atualizaIndicador);
    FTimerSync->start();
    FSaveDoc = {};
    // Stays true until the window is first shown. Meanwhile, changes of paper or of the language
    // option are not recorded as choices of the user.
    FLoading = true;
    Paginas->setCurrentIndex(0);
    btnVoltar->setEnabled(false);

    FParams = new TFrmGMParam;
    FParams->setObjectName(QStringLiteral("FParams"));
    FParams->Embute(panParams);
}

// Runs before Qt destroys the child widgets. A widget deleted here leaves its parent's list first,
// so it is not deleted twice.
TFrmDocMgr::~TFrmDocMgr() {
    liberaPreview();
    delete FParams;
    FParams = nullptr;
}

void TFrmDocMgr::montaPagina0(QWidget *aPagina) {
    auto *l = new QVBoxLayout(aPagina);
    lbPasso1 = passo("lbPasso1", aPagina);
    lbPasso1->setText(QStringLiteral("1. Escolha um Modelo e clique em avançar"));
    l->addWidget(lbPasso1);

    tabPapel = new QTabBar(aPagina);
    tabPapel->setObjectName(QStringLiteral("tabPapel"));
    tabPapel->addTab(QStringLiteral("Folha"));
    tabPapel->addTab(QStringLiteral("Bobina"));
    tabPapel->setExpanding(false);
    l->addWidget(tabPapel);

    auto *busca = new QHBoxLayout;
    edBusca = new QLineEdit(aPagina);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setClearButtonEnabled(true);
    cbLangFilter = new QCheckBox(QStringLiteral("Apenas modelos em Português"), aPagina);
    cbLangFilter->setObjectName(QStringLiteral("cbLangFilter"));
    busca->addWidget(edBusca, 1);
    busca->addWidget(cbLangFilter);
    l->addLayout(busca);

    auto *corpo = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    lvDocs = new QListWidget(aPagina);
    lvDocs->setObjectName(QStringLiteral("lvDocs"));
    // Several templates can be selected at once, but the wizard, the sample picture and the
    // preview work on the current item only.
    lvDocs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDocs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDocs->setItemDelegate(new DelegateDoc(lvDocs));
    lvDocs->setWordWrap(true);
    lvDocs->setUniformItemSizes(false);
    esquerda->addWidget(lvDocs, 1);
    auto *links = new QHBoxLayout;
    lkPersonalizar = link(QStringLiteral("Personalizar"), "lkPersonalizar", aPagina);
    lkExcluir = link(QStringLiteral("Excluir"), "lkExcluir", aPagina);
    links->addWidget(lkPersonalizar);
    links->addWidget(lkExcluir);
    links->addStretch(1);
    esquerda->addLayout(links);
    corpo->addLayout(esquerda, 3);

    auto *exemplo = new QVBoxLayout;
    auto *lbExemplo = new QLabel(QStringLiteral("Exemplo"), aPagina);
    lbExemplo->setObjectName(QStringLiteral("lbExemplo"));
    imgExemplo = new QLabel(aPagina);
    imgExemplo->setObjectName(QStringLiteral("imgExemplo"));
    imgExemplo->setAlignment(Qt::AlignCenter);
    imgExemplo->setMinimumSize(260, 320);
    imgExemplo->setFrameShape(QFrame::StyledPanel);
    exemplo->addWidget(lbExemplo);
    exemplo->addWidget(imgExemplo, 1);
    corpo->addLayout(exemplo, 2);
    l->addLayout(corpo, 1);

    // Connected only after both tabs exist, because QTabBar reports a change of current tab when
    // the first one is added.
    connect(tabPapel, &QTabBar::currentChanged, this, &TFrmDocMgr::mudaPapel);
    connect(edBusca, &QLineEdit::textChanged, this, [this] { Filtra(); });
    connect(cbLangFilter, &QCheckBox::toggled, this, &TFrmDocMgr::mudaLangFilter);
    connect(lvDocs, &QListWidget::currentItemChanged, this, [this] { mostraExemplo(); });
    connect(lvDocs, &QListWidget::itemDoubleClicked, this, [this] { Avancar(); });
    connect(lkPersonalizar, &QLabel::linkActivated, this, [this] {
        clicaLink(GanchosDocMgr().Personalizar, QStringLiteral("A personalização de modelos"));
    });
    connect(lkExcluir, &QLabel::linkActivated, this, [this] {
        clicaLink(GanchosDocMgr().ExcluiPersonalizado, QStringLiteral("A exclusão de modelos"));
    });
}

// For type 0, release 120, Portuguese and country BR, with the language option on and the links
// hidden, the result is (Tipo=0) AND (MinVer<=120) AND ((Lingua is Null) OR (Lingua='')) AND
// ((Pais='') or (Pais is Null) or (Pais='BR')). Portuguese templates are thus the ones with no
// language. The manager drops the release limit, and visible links drop the language test but keep
// the country.
QString TFrmDocMgr::TextoFiltro(std::uint8_t aTipo, int aRelease, bool aDocManager, bool aLinksVisiveis,
                                bool aSoLingua, bool aLinguaPT, const QString &aLang, const QString &aPais) {
    QString f = aDocManager ? QStringLiteral("(Tipo=%1)").arg(aTipo)
                            : QStringLiteral("(Tipo=%1) AND (MinVer<=%2)").arg(aTipo).arg(aRelease);
    if (aSoLingua) {
        if (!aLinksVisiveis)
            f += aLinguaPT ? QStringLiteral(" AND ((Lingua is Null) OR (Lingua=%1))").arg(citado(QString()))
                           : QStringLiteral(" AND (Lingua = %1)").arg(citado(aLang.toLower()));
        f += QStringLiteral(" AND ((Pais=%1) or (Pais is Null) or (Pais=%2))")
                 .arg(citado(QString()), citado(aPais));
    }
    return f;
}

// Refills the list without reacting to itself: the flag stops nested calls, and blocked signals
// keep the sample picture from being reloaded for every change of current item. The guard restores
// painting and the flag even if the query throws. The sample is then updated once, after the
// signals are back.
void TFrmDocMgr::Filtra() {
    if (FFiltrando) return;
    {
        FFiltrando = true;
        const QSignalBlocker bloqueio(lvDocs);
        lvDocs->setUpdatesEnabled(false);
        const auto fim = qScopeGuard([this] {
            lvDocs->setUpdatesEnabled(true);
            FFiltrando = false;
        });
        filtraLista();
    }
    mostraExemplo();
}

void TFrmDocMgr::filtraLista() {
    // Read before the list is cleared, so the same template can be selected again at the end if it
    // passes the new filter.
    const QString antes = DocAtual();
    const bool links = TextoVerdadeiro(IniLocal().value(QStringLiteral("docedit"))) && !tipoFiscal(FTipo);
    lkPersonalizar->setVisible(links);
    lkExcluir->setVisible(links);

    if (!tDoc.isOpen()) tDoc.open();
    const QString filtro = TextoFiltro(FTipo, TqzVersaoInfo::Get().GetVersaoRelease(), FDocManager, links,
                                       cbLangFilter->isChecked(), TqzLang::Get().LinguaPT(),
                                       TqzLang::Get().GetLang(), ConfigGlobal().Pais);
    LogDebug(QStringLiteral("TFrmDocMgr.Filtra - ") + filtro);

    lvDocs->clear();
    const auto adiciona = [this] {
        auto *item = new QListWidgetItem(tDoc.field(QStringLiteral("Nome")).asString(), lvDocs);
        item->setData(RoleUID, tDoc.field(QStringLiteral("UID")).asString());
        item->setData(RoleRowId, qint64(tDoc.rowId()));
        item->setData(RoleObs, tDoc.field(QStringLiteral("Obs")).asString());
        return true;
    };
    const QString busca = edBusca->text().trimmed();
    if (!busca.isEmpty()) {
        // A search covers both papers: the range on type and paper is lifted, and the filter that
        // remains tests the type but not the paper.
        tDoc.cancelRange();
        tDoc.setFilter(filtro);
        tDoc.setFiltered(true);
        // The upper bound turns the search into a prefix match: "rec" walks the words from rec to
        // reczzzzzzzzz, which includes recibo.
        qz::db::WordIndex::walk(tDoc, QStringLiteral("ISuperBuscaDoc"), busca,
                                busca + QStringLiteral("zzzzzzzzz"), adiciona);
    } else {
        tDoc.setIndex(QStringLiteral("ITipoBobinaNome"));
        // Equal bounds on type and paper leave only the templates of the open tab; release,
        // language and country are left to the filter.
        const qz::db::Table::Key chave{qz::Variant(int(FTipo)), qz::Variant(FPapel == 1)};
        tDoc.setRange(chave, chave);
        tDoc.setFilter(filtro);
        tDoc.setFiltered(true);
        for (tDoc.first(); !tDoc.eof(); tDoc.next())
            adiciona();
    }
    if (!SelecionaDoc(antes) && lvDocs->count() > 0) lvDocs->setCurrentRow(0);
}

QString TFrmDocMgr::DocAtual() const {
    const QListWidgetItem *i = lvDocs->currentItem();
    return i ? i->data(RoleUID).toString() : QString();
}

QString TFrmDocMgr::nomeAtual() const {
    const QListWidgetItem *i = lvDocs->currentItem();
    return i ? i->text() : QString();
}

// Compares GUID values rather than their text, so differences in spelling do not hide a match.
// Empty or unreadable identifiers match nothing, and the current item then stays as it was.
bool TFrmDocMgr::SelecionaDoc(const QString &aUID) {
    if (aUID.isEmpty()) return false;
    const std::optional<qz::Guid> procurado = qz::Guid::tryParse(aUID.trimmed());
    for (int r = 0; r < lvDocs->count(); ++r) {
        QListWidgetItem *i = lvDocs->item(r);
        const std::optional<qz::Guid> uid = qz::Guid::tryParse(i->data(RoleUID).toString());
        if (procurado && uid && *uid == *procurado) {
            lvDocs->clearSelection();
            lvDocs->setCurrentItem(i);
            i->setSelected(true);
            return true;
        }
    }
    return false;
}

// Has to succeed before Doc or Img is read, since filling the list leaves the cursor elsewhere.
// False means that no item is current or that its row can no longer be reached.
bool TFrmDocMgr::posicionaAtual() {
    const QListWidgetItem *i = lvDocs->currentItem();
    return i && tDoc.gotoRowId(i->data(RoleRowId).toLongLong());
}

QString TFrmDocMgr::ArquivoTemp() const {
    return FPasta.filePath(DocAtual() + QStringLiteral(".fr3"));
}

// Writes the Doc field of the row tDoc stands on, so posicionaAtual comes first. The file is
// closed on return and can be read at once; removing it is the caller's job.
QString TFrmDocMgr::gravaTemp() {
    const QString arq = ArquivoTemp();
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly) || f.write(tDoc.field(QStringLiteral("Doc")).asBytes()) < 0)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(arq, f.errorString())
                                     .toStdString());
    return arq;
}

void TFrmDocMgr::mostraExemplo() {
    QPixmap img;
    if (posicionaAtual()) img.loadFromData(tDoc.field(QStringLiteral("Img")).asBytes());
    // Covers a missing row, an empty Img field and data that is not a picture alike: the old
    // sample is cleared instead of staying beside another template.
    if (img.isNull()) {
        imgExemplo->clear();
        return;
    }
    imgExemplo->setPixmap(
        img.scaled(imgExemplo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The choice on the paper being left is stored before FPapel changes. Going from sheet to roll
// saves into slot 0, refills the list and then restores slot 1, if it holds anything.
void TFrmDocMgr::mudaPapel(int aTab) {
    if (!FLoading) FSaveDoc[size_t(FPapel)] = DocAtual();
    FPapel = aTab == 1 ? 1 : 0;
    Filtra();
    if (!FSaveDoc[size_t(FPapel)].isEmpty()) SelecionaDoc(FSaveDoc[size_t(FPapel)]);
}

void TFrmDocMgr::mudaLangFilter() {
    if (!FLoading)
        if (TDados *d = TDados::Dados())
            d->GravaCfgFormBool(FormDocMgr, ChaveLangFilter, cbLangFilter->isChecked());
    Filtra();
}

// Without a hook to ask, the download counts as not running and the button is shown.
void TFrmDocMgr::atualizaIndicador() {
    const bool rodando = GanchosDocMgr().DocSyncRodando && GanchosDocMgr().DocSyncRodando();
    lbBaixando->setVisible(rodando);
    btnBaixar->setVisible(!rodando);
}

void TFrmDocMgr::recebe(qz::ui::Message &aMsg) {
    if (aMsg.msg == MsgSyncEstado) {
        atualizaIndicador();
    } else if (aMsg.msg == MsgSyncFeito) {
        // What the sync received shows up; a cursor error here is no business of the user's.
        try {
            tDoc.refresh();
            Filtra();
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("TFrmDocMgr - refresh depois do sync: ") + QString::fromUtf8(e.what()));
        }
    }
}

// Errors end here as a message, including the one for a hook that is not set, because an exception
// must not escape into Qt's event handling.
void TFrmDocMgr::clicaLink(const std::function<void(TFrmDocMgr &)> &aGancho, const QString &aFuncao) {
    try {
        ExigeGancho(bool(aGancho), aFuncao);
        aGancho(*this);
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

// When aDoc names an existing template, that template's own paper overrides aBobina, so the dialog
// opens on the tab where it can be found.
void TFrmDocMgr::abreNoDoc(bool aBobina, const QString &aDoc) {
    tDoc.open();
    bool bobina = aBobina;
    bool achou = false;
    if (const std::optional<qz::Guid> uid = qz::Guid::tryParse(aDoc.trimmed());
        uid && tDoc.locate(QStringLiteral("UID"), {uid->toString()})) {
        bobina = tDoc.field(QStringLiteral("Bobina")).asBool();
        achou = true;
    }
    const auto abrePapel = [this](bool aRolo) {
        FPapel = aRolo ? 1 : 0;
        {
            // Moving the tab must not run mudaPapel, which would filter as well; the call below
            // fills the list once.
            const QSignalBlocker b(tabPapel);
            tabPapel->setCurrentIndex(FPapel);
        }
        Filtra();
    };
    abrePapel(bobina);
    // Nothing chosen yet and no template on this paper: the other paper's templates, when it has any.
    if (!achou && lvDocs->count() == 0) {
        abrePapel(!bobina);
        // Neither paper has a template, so the dialog returns to the one first asked for.
        if (lvDocs->count() == 0) abrePapel(bobina);
    }
    FSaveDoc[size_t(FPapel)] = aDoc;
    SelecionaDoc(aDoc);
    mostraExemplo();
}

// The dialog deletes itself on closing, so it must be created with new and not used after this
// call. aDoc changes only when the user finishes the wizard; after a cancel it keeps its value.
bool TFrmDocMgr::Run(bool aBobina, std::uint8_t aTipo, QString &aDoc, bool aDocManager) {
    setAttribute(Qt::WA_DeleteOnClose);
    FDocManager = aDocManager;
    if (!aDocManager) {
        if (GanchoDadosPreenchido(bool(GanchosDocMgr().IniciaDocSync), "IniciaDocSync"))
            GanchosDocMgr().IniciaDocSync(FMensagens.handle(), false);
        atualizaIndicador();
    }
    if (aDocManager && GanchoDadosPreenchido(bool(GanchosDocMgr().MontaGerenciador), "MontaGerenciador"))
        GanchosDocMgr().MontaGerenciador(*this);
    for (QLabel *l : {lbPasso1, lbPasso2, lbPasso3})
        l->setVisible(!aDocManager);
    FTipo = aTipo;
    try {
        abreNoDoc(aBobina, aDoc);
    } catch (...) {
        // The window was never shown, so closing cannot delete it; it is scheduled for deletion
        // here before the error goes on to the caller.
        deleteLater();
        throw;
    }

    QString escolhido;
    // Avancar writes the choice through this pointer into a local of Run, because the dialog's own
    // members are gone once the modal loop ends.
    FEscolhido = &escolhido;
    if (!runModal()) return false;
    // The window is gone by now.
    aDoc = escolhido;
    return true;
}

void TFrmDocMgr::showEvent(QShowEvent *event) {
    qz::widgets::BaseDialog::showEvent(event);
    // Only the first show made by the program counts; spontaneous events, such as restoring a
    // minimised window, are ignored.
    if (event->spontaneous() || !FLoading) return;
    FLoading = false;
    lvDocs->setFocus();
    if (QListWidgetItem *i = lvDocs->currentItem()) i->setSelected(true);
    mostraExemplo();
}

// Leaves FParamsStr empty when the template has no content, its module offers no reader or it uses
// no parameters. Avancar and Voltar then skip the parameter page, and the preview is numbered as
// step 2 instead of 3.
void TFrmDocMgr::carregaParams() {
    FParamsStr.clear();
    if (posicionaAtual() && !tDoc.field(QStringLiteral("Doc")).isNull()) {
        const QString arq = gravaTemp();
        const auto apaga = qScopeGuard([&] { QFile::remove(arq); });
        const TModuloDoc &m = ModuloDoc(FTipo);
        if (GanchoDadosPreenchido(bool(m.ObtemParams), "ObtemParams")) FParamsStr = m.ObtemParams(arq);
    }
    if (!FParamsStr.isEmpty()) {
        FParams->VisCampos(FParamsStr);
        FPrefixoPreview = QStringLiteral("3. ");
    } else {
        FPrefixoPreview = QStringLiteral("2. ");
    }
}

// False means the values were refused and the reason has been shown; callers then stay on the
// parameter page so that they can be corrected.
bool TFrmDocMgr::salvaParams() {
    try {
        FParams->Save();
        return true;
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return false;
    }
}

void TFrmDocMgr::vaiPara(int aPagina) {
    // Leaving the preview frees its report and enables the forward button again, which criaPreview
    // may have disabled for a template that failed.
    if (Paginas->currentIndex() == 2 && aPagina != 2) {
        liberaPreview();
        btnAvancar->setText(QStringLiteral("Avançar >>"));
        btnAvancar->setEnabled(true);
    }
    if (aPagina == 1) lbPasso2->setText(QStringLiteral("2. Parâmetros para ") + nomeAtual());
    Paginas->setCurrentIndex(aPagina);
    btnVoltar->setEnabled(aPagina > 0);
    if (aPagina == 2) {
        btnAvancar->setText(QStringLiteral("Concluir!"));
        lbPasso3->setText(FPrefixoPreview + QStringLiteral("Visualizar ") + nomeAtual());
        criaPreview();
    }
}

// On the first page, a failure to read the parameters is shown and the page stays. On the last
// page, the choice is handed to Run before accept closes the dialog.
void TFrmDocMgr::Avancar() {
    switch (Paginas->currentIndex()) {
    case 0:
        if (lvDocs->count() == 0 || !lvDocs->currentItem()) return;
        try {
            carregaParams();
        } catch (const std::exception &e) {
            MsgInfo(QString::fromUtf8(e.what()));
            return;
        }
        vaiPara(FParamsStr.isEmpty() ? 2 : 1);
        break;
    case 1:
        if (salvaParams()) vaiPara(2);
        break;
    default:
        if (FEscolhido) *FEscolhido = DocAtual();
        accept();
        break;
    }
}

void TFrmDocMgr::Voltar() {
    switch (Paginas->currentIndex()) {
    case 1:
        // Going back saves the parameters too, so values that are refused hold the user on the
        // page in this direction as well.
        if (salvaParams()) vaiPara(0);
        break;
    case 2:
        vaiPara(FParamsStr.isEmpty() ? 0 : 1);
        break;
    default:
        break;
    }
}

void TFrmDocMgr::criaPreview() {
    liberaPreview();
    lbAvisoPreview->hide();
    btnAvancar->setEnabled(true);
    if (!posicionaAtual()) return;
    const QString arq = ArquivoTemp();
    // Set before the file is written, so it is removed whether the report loads, the module is
    // absent or something throws.
    const auto apaga = qScopeGuard([&] { QFile::remove(arq); });
    // Set once the type's module is there: then a failure is the template's own.
    bool doModelo = false;
    try {
        gravaTemp();
        const TModuloDoc &m = ModuloDoc(FTipo);
        ExigeGancho(
            bool(m.CreateReport),
            QStringLiteral("A pré-visualização de modelos do tipo \"%1\"").arg(DescricaoTipoDoc(FTipo)));
        doModelo = true;
        FRep = m.CreateReport(arq);
        FPreview = new qz::report::ReportPreview(tsPreview);
        FPreview->setObjectName(QStringLiteral("FPreview"));
        FPreview->setFrameShape(QFrame::NoFrame);
        tsPreview->layout()->addWidget(FPreview);
        FPreview->show(FRep->prepared());
        // Qualified because ReportPreview has a show of its own that takes the prepared pages and
        // hides the one inherited from QWidget.
        FPreview->QWidget::show();
    } catch (const std::exception &e) {
        // The failure may have come after the report or the widget was created, so both are
        // dropped before the message takes their place.
        liberaPreview();
        // The list's name of the template, never the file the preview read it from.
        static const QRegularExpression modelo(QStringLiteral("^Modelo \"[^\"]*\""));
        lbAvisoPreview->setText(
            QString::fromUtf8(e.what()).replace(modelo, QStringLiteral("Modelo \"%1\"").arg(nomeAtual())));
        lbAvisoPreview->show();
        // A template that cannot show cannot be chosen either.
        btnAvancar->setEnabled(!doModelo);
    }
}

// The widget goes first because it displays pages owned by FRep. Both end up null, so calling this
// again does nothing.
void TFrmDocMgr::liberaPreview() {
    delete FPreview;
    FPreview = nullptr;
    FRep.reset();
}

/*
 * Shows the payment kinds in a table, with the largest change allowed below it. Ler copies the
 * global list into Itens and adds one row per kind, and FObjs[r] points at the kind behind row r.
 * Edits made in the cells stay in the widgets until Salvar, which finds the rows that differ,
 * copies them into their kinds and sends those to the server. The three buttons work on the kinds
 * directly and first check that the user is an administrator.
 */
#include "sales/qzaFrmConfigEspecies.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/SpinBoxMoney.h"
#include "sales/TiposPagNFE.h"
#include "sales/qzaFrmEspecieConf2.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"
#include "shell/dmImgEsp.h"

namespace {
const QString MsgSemPermissao = QStringLiteral("Usuário sem permissão para realizar esta ação.");
const QString MsgNenhuma = QStringLiteral("Nenhuma forma de pagamento selecionada.");

// Builds a cell that carries its answer twice, as text and as a check mark. It is not editable as
// text, so the user changes it only through the check box.
QTableWidgetItem *itemSimNao(bool v) {
    auto *it = new QTableWidgetItem(v ? QStringLiteral("Sim") : QStringLiteral("Não"));
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(v ? Qt::Checked : Qt::Unchecked);
    return it;
}
// The check mark is what counts, not the text; a cell without an item reads as no.
bool simNao(const QTableWidget *tv, int r, int c) {
    const QTableWidgetItem *it = tv->item(r, c);
    return it && it->checkState() == Qt::Checked;
}

// Without TDados, or when the settings cannot be read, the answer is no, so building the page does
// not fail over it.
bool DocumentoFiscalAtivo() {
    TDados *d = TDados::Dados();
    if (!d) return false;
    try {
        return d->NFCeAtivo() || d->NFeAtivo();
    } catch (const std::exception &) {
        return false; // no fiscal settings yet
    }
}
} // namespace

// Builds the controls and picks the visible columns, but leaves the table empty; the rows come
// from Ler.
TFrmConfigEspecies::TFrmConfigEspecies(QWidget *AOwner) : TFrmBaseOpcao(AOwner), Itens(new TqzEspecies) {
    setObjectName(QStringLiteral("TFrmConfigEspecies"));
    setWindowTitle(QStringLiteral("Meios de pagamento"));
    auto *layout = new QVBoxLayout(panPri);
    lbMeios = new QLabel(QStringLiteral("Meios de pagamento:"), panPri);
    lbMeios->setObjectName(QStringLiteral("lbMeios"));
    layout->addWidget(lbMeios);
    TV = new QTableWidget(0, NumColunas, panPri);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHorizontalHeaderLabels({QStringLiteral("Ícone"), QStringLiteral("Nome"),
                                   QStringLiteral("Pode voltar troco?"),
                                   QStringLiteral("Pode deixar troco como crédito em conta?"),
                                   QStringLiteral("Forma de pagto. correspondente na emissão da NF"),
                                   QStringLiteral("TEF"), QStringLiteral("Aceita Parcelamento?"), QString()});
    TV->verticalHeader()->hide();
    TV->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV->setSelectionMode(QAbstractItemView::SingleSelection);
    TV->setIconSize(QSize(32, 32));
    TV->verticalHeader()->setDefaultSectionSize(36);
    TV->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TV->horizontalHeader()->setSectionResizeMode(TVNome, QHeaderView::Stretch);
    // These two columns are hidden but still filled: the instalment mark is compared and saved
    // with the row, and TVInativo carries the row's inactive flag.
    TV->setColumnHidden(tvParcelamento, true);
    TV->setColumnHidden(TVInativo, true);
    TV->setMinimumSize(760, 260);
    layout->addWidget(TV);
    auto *botoes = new QHBoxLayout;
    btnNovo = new QPushButton(QStringLiteral("Novo"), panPri);
    btnNovo->setObjectName(QStringLiteral("btnNovo"));
    btnEditar = new QPushButton(QStringLiteral("Editar"), panPri);
    btnEditar->setObjectName(QStringLiteral("btnEditar"));
    btnAtivar = new QPushButton(QStringLiteral("Ativar/Inativar"), panPri);
    btnAtivar->setObjectName(QStringLiteral("btnAtivar"));
    for (QPushButton *b : {btnNovo, btnEditar, btnAtivar}) {
        // In a dialog, auto-default buttons would react to Enter, which is also pressed to finish
        // editing a cell.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    layout->addLayout(botoes);
    lbTrocoMax = new QLabel(QStringLiteral("Troco Máximo Permitido"), panPri);
    lbTrocoMax->setObjectName(QStringLiteral("lbTrocoMax"));
    layout->addWidget(lbTrocoMax);
    edTrocoMax = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, panPri);
    edTrocoMax->setObjectName(QStringLiteral("edTrocoMax"));
    edTrocoMax->setDecimals(2);
    edTrocoMax->setRange(0, 999999999);
    edTrocoMax->setValue(1000.00);
    edTrocoMax->setMaximumWidth(160);
    layout->addWidget(edTrocoMax);

    // Keeps the text in step with the check mark. setText raises itemChanged again, but setting an
    // equal text raises nothing, so it ends there. The other columns must be left alone, as their
    // text is not a yes or no.
    connect(TV, &QTableWidget::itemChanged, this, [](QTableWidgetItem *it) {
        const int c = it->column();
        if (c == TVTroco || c == TVCred || c == tvTEF || c == tvParcelamento)
            it->setText(it->checkState() == Qt::Checked ? QStringLiteral("Sim") : QStringLiteral("Não"));
    });
    // Wraps each button's method so that its refusals, thrown as exceptions, are shown under the
    // button's caption and do not leave the slot.
    auto acao = [this](QPushButton *b, void (TFrmConfigEspecies::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f, b] {
            try {
                (this->*f)();
            } catch (const std::exception &e) {
                MostraExcecao(this, b->text(), e);
            }
        });
    };
    acao(btnNovo, &TFrmConfigEspecies::cmNovo);
    acao(btnEditar, &TFrmConfigEspecies::cmEditar);
    acao(btnAtivar, &TFrmConfigEspecies::cmAtivarInativar);
    SetMostraTPag(DocumentoFiscalAtivo());
    TDados *d = TDados::Dados();
    // TEF is shown only for a store in Brazil; without TDados the country is not asked and the
    // column stays visible.
    TV->setColumnHidden(tvTEF, !(d ? ConfigGlobal().PaisBrasil() : true));
}

// Defined here because the header only forward-declares TqzEspecies, and unique_ptr needs the
// complete type to delete it.
TFrmConfigEspecies::~TFrmConfigEspecies() = default;

bool TFrmConfigEspecies::Mostrar(bool aShowTPag, bool aFocarTrocoMax) {
    TFrmConfigEspecies page;
    // Passing false does not hide the column; it leaves what the constructor decided.
    if (aShowTPag) page.SetMostraTPag(true);
    if (aFocarTrocoMax) page.edTrocoMax->setFocus();
    return page.Editar();
}

// The flag does more than hide the column: while it is false, LinhaDifere and AplicaLinha ignore
// the fiscal code, so a kind without one can still be saved.
void TFrmConfigEspecies::SetMostraTPag(bool aMostra) {
    FMostraTPag = aMostra;
    TV->setColumnHidden(TVTPag, !aMostra);
}

// A refusal is thrown, never returned as false, which is why the callers ignore the result.
bool TFrmConfigEspecies::Permitido() {
    if (!UsuarioAdmin()) throw EVeltrin(MsgSemPermissao);
    return true;
}

void TFrmConfigEspecies::Ler() {
    // QDoubleSpinBox takes a binary double; the amount has 2 decimals, which it shows exactly.
    edTrocoMax->setValue(ConfigGlobal().TrocoMax.toDouble());
    // Rows and pointers are dropped before Assign refills Itens, because FObjs points at the kinds
    // that Itens owns.
    TV->setRowCount(0);
    FObjs.clear();
    Itens->Assign(gEspecies());
    for (int i = 0; i < Itens->Count(); ++i)
        if (Itens->GetEspecie(i)->Tipo() != tpEspLinkPagto) AdicionaLinha(*Itens->GetEspecie(i));
    // Selects the first row so that the buttons have a kind to act on at once.
    if (TV->rowCount() > 0) TV->setCurrentCell(0, TVNome);
}

// Adds the row and the pointer together, which keeps FObjs and the table on the same index. The
// cells are created empty or as no, and MostraLinha then puts in the kind's values. The kind must
// belong to Itens, since only its address is kept.
void TFrmConfigEspecies::AdicionaLinha(TqzEspecie &e) {
    const int r = TV->rowCount();
    TV->insertRow(r);
    FObjs.push_back(&e);
    auto *img = new QTableWidgetItem;
    img->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    TV->setItem(r, TVImg, img);
    auto *nome = new QTableWidgetItem;
    nome->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    TV->setItem(r, TVNome, nome);
    // Starts as no; when MostraLinha ticks it, the itemChanged handler turns the text into yes.
    TV->setItem(r, TVTroco, itemSimNao(false));
    TV->setItem(r, TVCred, itemSimNao(false));
    TV->setItem(r, tvTEF, itemSimNao(false));
    TV->setItem(r, tvParcelamento, itemSimNao(false));
    auto *inativo = new QTableWidgetItem;
    inativo->setFlags(Qt::ItemIsEnabled);
    TV->setItem(r, TVInativo, inativo);
    auto *tpag = new QComboBox(TV);
    // The list position stands for the fiscal code, so the order of these texts must match
    // PosicaoTipoPagNFE and CodigoTipoPagNFE.
    tpag->addItems(TextosTipoPagNFE(true));
    TV->setCellWidget(r, TVTPag, tpag);
    MostraLinha(r);
}

// Writes the kind's values into a row whose cells already exist; AdicionaLinha has to create them
// first.
void TFrmConfigEspecies::MostraLinha(int r) {
    const TqzEspecie &e = *FObjs[std::size_t(r)];
    QTableWidgetItem *img = TV->item(r, TVImg);
    // The image number is kept beside the icon, since LinhaDifere and AplicaLinha need the number
    // and cannot get it from the picture.
    img->setData(Qt::UserRole, int(e.Img()));
    TdmImgEsp *imgs = dmImgEsp();
    // Without the image list, or with a number it does not have, the cell gets an empty icon.
    img->setIcon(imgs && imgs->imgs48.valid(e.Img()) ? QIcon(imgs->imgs48.image(e.Img())) : QIcon());
    TV->item(r, TVNome)->setText(e.Nome());
    TV->item(r, TVTroco)->setCheckState(e.PermiteTroco() ? Qt::Checked : Qt::Unchecked);
    TV->item(r, TVCred)->setCheckState(e.PermiteCred() ? Qt::Checked : Qt::Unchecked);
    TV->item(r, tvTEF)->setCheckState(e.UtilizaTEF() ? Qt::Checked : Qt::Unchecked);
    TV->item(r, tvParcelamento)->setCheckState(e.PermiteParc() ? Qt::Checked : Qt::Unchecked);
    TV->item(r, TVInativo)->setData(Qt::UserRole, e.Inativo());
    static_cast<QComboBox *>(TV->cellWidget(r, TVTPag))->setCurrentIndex(PosicaoTipoPagNFE(e.TipoPagNFE()));
    // An inactive kind is drawn struck out.
    for (int c = 0; c < NumColunas; ++c)
        if (QTableWidgetItem *it = TV->item(r, c)) {
            // The fiscal column holds a combo box and no item, so it is passed over and not struck
            // out.
            QFont f = it->font();
            f.setStrikeOut(e.Inativo());
            it->setFont(f);
        }
}

// Compares the row's widgets with the kind behind it. The inactive flag is left out, and Salvar
// tests it separately.
bool TFrmConfigEspecies::LinhaDifere(int r) const {
    const TqzEspecie &e = *FObjs[std::size_t(r)];
    const auto *tpag = static_cast<const QComboBox *>(TV->cellWidget(r, TVTPag));
    return TV->item(r, TVImg)->data(Qt::UserRole).toInt() != e.Img() ||
           TV->item(r, TVNome)->text() != e.Nome() || simNao(TV, r, TVTroco) != e.PermiteTroco() ||
           simNao(TV, r, TVCred) != e.PermiteCred() || simNao(TV, r, tvTEF) != e.UtilizaTEF() ||
           simNao(TV, r, tvParcelamento) != e.PermiteParc() ||
           (FMostraTPag && CodigoTipoPagNFE(tpag->currentIndex()) != e.TipoPagNFE());
}

// Copies the row into its kind in memory only; sending it is up to Salvar. The fiscal code is
// checked before any setter runs, so a refused row leaves its kind unchanged.
void TFrmConfigEspecies::AplicaLinha(int r) {
    TqzEspecie &e = *FObjs[std::size_t(r)];
    if (FMostraTPag) {
        const std::uint8_t codigo =
            CodigoTipoPagNFE(static_cast<QComboBox *>(TV->cellWidget(r, TVTPag))->currentIndex());
        // Code 0 means that no fiscal payment form was chosen.
        if (codigo == 0)
            throw EVeltrin(QStringLiteral(
                "É necessário definir a forma de pagamento correspodentes para emissão de NFC-e"));
        e.SetTipoPagNFE(codigo);
    }
    e.SetImg(TV->item(r, TVImg)->data(Qt::UserRole).toInt());
    e.SetNome(TV->item(r, TVNome)->text().trimmed());
    e.SetPermiteTroco(simNao(TV, r, TVTroco));
    e.SetPermiteCred(simNao(TV, r, TVCred));
    e.SetUtilizaTEF(simNao(TV, r, tvTEF));
    e.SetPermiteParc(simNao(TV, r, tvParcelamento));
    e.SetInativo(TV->item(r, TVInativo)->data(Qt::UserRole).toBool());
}

void TFrmConfigEspecies::Salvar() {
    TDados *d = TDados::Dados();
    // Checked before anything is written, so without a connection both TrocoMax and the kinds keep
    // their values.
    if (!d) throw EVeltrin(QStringLiteral("Não há conexão com o servidor para salvar as opções"));
    ConfigGlobal().TrocoMax = qz::widgets::spinBoxMoney(edTrocoMax);
    for (int r = 0; r < TV->rowCount(); ++r) {
        TqzEspecie &e = *FObjs[std::size_t(r)];
        // Has to be read before AplicaLinha, which copies the flag into the kind and would make
        // the two equal.
        const bool inativoDifere = TV->item(r, TVInativo)->data(Qt::UserRole).toBool() != e.Inativo();
        if (!LinhaDifere(r) && !inativoDifere) continue;
        AplicaLinha(r);
        e.LimpaCache();
        d->CM().SalvaAlteracoesObj(e, false);
    }
    for (int i = Itens->Count() - 1; i >= 0; --i) {
        TqzEspecie *e = Itens->GetEspecie(i);
        // Payment-link kinds have no row by design. Without this test the search below would not
        // find them and they would be deleted.
        if (e->Tipo() == tpEspLinkPagto) continue;
        // A kind still in Itens but without a row is one to delete on the server.
        if (std::find(FObjs.begin(), FObjs.end(), e) == FObjs.end()) d->CM().ApagaObj(*e);
    }
}

// Checks the amount first, then the number of kinds, then each row. Payment-link kinds are left
// out of the count because they have no row: 6 kinds with 1 of them a link match 5 rows.
bool TFrmConfigEspecies::Alterou() {
    if (qz::widgets::spinBoxMoney(edTrocoMax) != ConfigGlobal().TrocoMax) return true;
    int semLink = 0;
    for (int i = 0; i < Itens->Count(); ++i)
        if (Itens->GetEspecie(i)->Tipo() != tpEspLinkPagto) ++semLink;
    if (semLink != TV->rowCount()) return true;
    for (int r = 0; r < TV->rowCount(); ++r)
        if (LinhaDifere(r)) return true;
    return false;
}

void TFrmConfigEspecies::Renumera() {
    // Positions 0 and 1 are the two items that NumItens announces.
    NumeraLabel(lbMeios, 0);
    NumeraLabel(lbTrocoMax, 1);
}

// Returns a row that is valid as an index into FObjs. With no current row the table gives -1,
// which is refused with a message.
int TFrmConfigEspecies::LinhaFocada() const {
    const int r = TV->currentRow();
    if (r < 0 || r >= int(FObjs.size())) throw EVeltrin(MsgNenhuma);
    return r;
}

// Cancelling the dialog returns before Itens or the table is touched, and the unfinished kind is
// freed with its unique_ptr.
void TFrmConfigEspecies::cmNovo() {
    Permitido();
    auto e = std::make_unique<TqzEspecie>();
    // A payment-link kind gets no row here, just as in Ler.
    if (!TfrmEspecieConf2::editar(*e) || e->Tipo() == tpEspLinkPagto) return;
    // The store server numbered it: the highest ID is the new kind's.
    if (e->ID() == 0)
        if (TDados *d = TDados::Dados()) e->SetID(d->ProxIDEspecie());
    // Itens takes ownership and e is empty after the move, so the row is built from the pointer
    // that Add returns.
    auto *novo = static_cast<TqzEspecie *>(Itens->Add(std::move(e)));
    AdicionaLinha(*novo);
    TV->setCurrentCell(TV->rowCount() - 1, TVNome);
}

void TFrmConfigEspecies::cmEditar() {
    Permitido();
    const int r = LinhaFocada();
    TqzEspecie &e = *FObjs[std::size_t(r)];
    // The store's cash kind always stays active, wherever it sits in the list.
    const bool podeInativar = e.ID() != Itens->IDDinheiro();
    // The kind takes over the flag held in the row, so the dialog is given the state the table
    // shows.
    e.SetInativo(TV->item(r, TVInativo)->data(Qt::UserRole).toBool());
    if (TfrmEspecieConf2::editar(e, podeInativar)) MostraLinha(r);
}

// Flips the kind between active and inactive and sends it at once, without waiting for Salvar as
// the cell edits do.
void TFrmConfigEspecies::cmAtivarInativar() {
    Permitido();
    const int r = LinhaFocada();
    TqzEspecie &e = *FObjs[std::size_t(r)];
    // The cash kind must stay active, so the button does nothing on its row.
    if (e.ID() == Itens->IDDinheiro()) return;
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("Não há conexão com o servidor para salvar as opções"));
    const bool inativo = !TV->item(r, TVInativo)->data(Qt::UserRole).toBool();
    e.SetInativo(inativo);
    e.LimpaCache();
    d->CM().SalvaAlteracoesObj(e, false);
    // Reached only when the save did not throw, so the strike-out follows a change that was sent.
    MostraLinha(r);
}

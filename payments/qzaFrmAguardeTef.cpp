/*
 * Shows a waiting dialog until the TEF response file can be read, then shows the outcome. Executa
 * stores the transaction's keys and runs the dialog; showEvent starts the watcher and the timer,
 * and both lead to Olha. Olha compares the file's size and change time with the previous look and
 * calls Le when they match, and Le has a fresh module interpret the file and passes a finished
 * answer to MostraResultado. FRespondida and FStatus carry that answer back to Executa.
 */
#include "payments/qzaFrmAguardeTef.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "payments/TefPrograma.h"
#include "payments/TefResponse.h"
#include "payments/qzDmTEF.h"
#include "shell/MostraExcecao.h"

namespace {

// Looks skipped after a reading that failed (about three seconds).
constexpr int EsperaAposFalha = 12;

QLabel *figura(QWidget *aPai, QStyle::StandardPixmap aFigura, const char *aNome) {
    auto *l = new QLabel(aPai);
    l->setObjectName(QLatin1String(aNome));
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(aPai->style()->standardIcon(aFigura).pixmap(64, 64));
    return l;
}

} // namespace

TfrmAguardeTef::TfrmAguardeTef(QWidget *AOwner, TFabricaTEF aFabrica)
    : BaseDialog(AOwner), FFabrica(std::move(aFabrica)) {
    setObjectName(QStringLiteral("TfrmAguardeTef"));
    setWindowTitle(QStringLiteral("TEF"));
    resize(460, 260);
    auto *layout = new QVBoxLayout(this);
    imgEspera = figura(this, QStyle::SP_BrowserReload, "imgEspera");
    imgAprovada = figura(this, QStyle::SP_DialogApplyButton, "imgAprovada");
    imgErro = figura(this, QStyle::SP_MessageBoxCritical, "imgErro");
    imgAprovada->hide();
    imgErro->hide();
    layout->addWidget(imgEspera);
    layout->addWidget(imgAprovada);
    layout->addWidget(imgErro);
    lbProcessando = new QLabel(QStringLiteral("Processando transação TEF. Aguarde...."), this);
    lbProcessando->setObjectName(QStringLiteral("lbProcessando"));
    lbProcessando->setAlignment(Qt::AlignCenter);
    QFont f = lbProcessando->font();
    f.setPointSize(13);
    f.setBold(true);
    lbProcessando->setFont(f);
    layout->addWidget(lbProcessando);
    lbResultado = new QLabel(this);
    lbResultado->setObjectName(QStringLiteral("lbResultado"));
    lbResultado->setAlignment(Qt::AlignCenter);
    lbResultado->setWordWrap(true);
    lbResultado->setFont(f);
    lbResultado->hide();
    layout->addWidget(lbResultado, 1);
    auto [ok, cancelar] = addConfirmRow(layout, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    btnOk = ok;
    btnCancelar = cancelar;
    btnOk->hide();
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    FWatcher = new QFileSystemWatcher(this);
    // A change notice starts a new look: the file is read only when a later poll finds it unchanged.
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Forgetting the last look makes the Olha below merely record the file; the next poll, up
        // to 250 ms later, can then read it.
        FTamanho = FModificado = -1;
        Olha();
    });
    FTimer = new QTimer(this);
    FTimer->setInterval(IntervaloMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Olha(); });
}

TfrmAguardeTef::~TfrmAguardeTef() = default;

bool TfrmAguardeTef::editar(const QString &uID, const QString &uPagEspecie, std::int64_t uIdTEF) {
    TfrmAguardeTef dlg(nullptr, [] { return NovoTdmTEF(); });
    return dlg.Executa(uID, uPagEspecie, uIdTEF);
}

bool TfrmAguardeTef::Executa(const QString &uID, const QString &uPagEspecie, std::int64_t uIdTEF) {
    FTran = uID;
    FPagEspecie = uPagEspecie;
    FID = uIdTEF;
    // The folder is read before showing: a store without TEF settings refuses here, not in a poll.
    FArqResp = FFabrica()->pastaRespostas();
    // Closing with OK is not enough: FStatus starts at 0, the approval code, so FRespondida must
    // confirm that an answer was really read.
    return runModal() && FRespondida && FStatus == 0;
}

void TfrmAguardeTef::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A dialog can be shown more than once; the test keeps the folder from being added to the
    // watcher again.
    if (!FArqResp.isEmpty() && FWatcher->directories().isEmpty()) FWatcher->addPath(FArqResp);
    FTimer->start();
    Olha();
}

void TfrmAguardeTef::Olha() {
    // Stops a second reading from starting while one is still running or its error is being shown,
    // should a timer tick or change notice arrive meanwhile.
    if (FLendo) return;
    // Each look during the pause uses up one count, so 12 looks at 250 ms take about 3 seconds and
    // the thirteenth examines the file again.
    if (FEspera > 0) {
        --FEspera;
        return;
    }
    const QFileInfo arq(QDir(FArqResp).filePath(qz::payments::TefResponse::fileName()));
    if (!arq.exists()) {
        // A file that appears later must be seen twice, even if it has the size and time of the
        // one that vanished.
        FTamanho = FModificado = -1;
        return;
    }
    const qint64 tamanho = arq.size();
    const qint64 modificado = arq.lastModified().toMSecsSinceEpoch();
    // The client may still be writing: read only what held still since the last look.
    if (tamanho != FTamanho || modificado != FModificado) {
        FTamanho = tamanho;
        FModificado = modificado;
        return;
    }
    Le();
}

void TfrmAguardeTef::Le() {
    FLendo = true;
    try {
        std::unique_ptr<TdmTEF> tef = FFabrica();
        // A false result leaves the recorded size and time alone, so the next poll tries again if
        // the file has not changed.
        if (tef->verArq(FTran, FID, FPagEspecie)) {
            FRespondida = true;
            FStatus = tef->iStatus;
            FMensagem = tef->sMensagem;
            FTamanho = FModificado = -1;
            MostraResultado();
        }
    } catch (const std::exception &e) {
        // The response stays where it is; the dialog keeps waiting and tries again a little later.
        FEspera = EsperaAposFalha;
        MostraExcecao(this, QStringLiteral("TfrmAguardeTef"), e);
    }
    FLendo = false;
}

void TfrmAguardeTef::MostraResultado() {
    lbProcessando->hide();
    imgEspera->hide();
    // Status 0 is the approval. With any other value OK stays hidden, so the dialog offers no way
    // to confirm a refused transaction.
    const bool aprovada = FStatus == 0;
    imgAprovada->setVisible(aprovada);
    imgErro->setVisible(!aprovada);
    btnOk->setVisible(aprovada);
    lbResultado->setText(aprovada ? QStringLiteral("TRANSAÇÃO APROVADA - ") + FMensagem : FMensagem);
    lbResultado->show();
    if (aprovada) btnOk->setFocus();
}

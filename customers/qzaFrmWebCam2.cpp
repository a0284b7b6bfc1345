/*
 * Takes a customer's photo from a camera or an image file and reports what became of it. FArq
 * carries the state: a path, the marker kClear, or empty for no photo. SetArq changes it and
 * enables Salvar, MostraFoto then draws it, so the two are called in that order. Camera frames
 * arrive through FSink and the latest stays in FQuadro until Parar saves it as a file. ObtemFoto
 * runs the whole exchange and compares the final FArq with the starting one.
 */
#include "customers/qzaFrmWebCam2.h"

#include <QCamera>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#include "objects/PastaPrograma.h"
#include "objects/qzBaseArquivos.h"
#include "objects/qzErros.h"
#include "shell/OpenDialog.h"
#include "shell/Protegido.h"

namespace {

// Travels in FArq in the place of a path and goes back to the caller as it is, so MostraFoto has
// to test for it before treating FArq as a file.
const QString kClear = QStringLiteral("clear");

} // namespace

TFrmWebCam2::TFrmWebCam2(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmWebCam2"));
    setWindowTitle(QStringLiteral("Foto do Cliente"));
    resize(480, 420);
    auto *lay = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    cmSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    cmCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmSelecionar = new QPushButton(QStringLiteral("Selecionar arquivo de imagem"), this);
    cmParar = new QPushButton(QStringLiteral("Parar"), this);
    cmIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    cmApagar = new QPushButton(QStringLiteral("Apagar"), this);
    for (auto [b, nome] : {std::pair{cmSalvar, "cmSalvar"},
                           {cmCancelar, "cmCancelar"},
                           {cmSelecionar, "cmSelecionar"},
                           {cmParar, "cmParar"},
                           {cmIniciar, "cmIniciar"},
                           {cmApagar, "cmApagar"}}) {
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press
        // whichever one has the focus.
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    barra->addStretch();
    lay->addLayout(barra);
    barSemCam = new QLabel(QStringLiteral("Não há web-cam nesse computador"), this);
    barSemCam->setObjectName(QStringLiteral("barSemCam"));
    lay->addWidget(barSemCam);
    pcPaginas = new QStackedWidget(this);
    Image1 = new QLabel(pcPaginas);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Cam = new QLabel(pcPaginas);
    Cam->setObjectName(QStringLiteral("Cam"));
    Cam->setAlignment(Qt::AlignCenter);
    pcPaginas->addWidget(Image1);
    pcPaginas->addWidget(Cam);
    lay->addWidget(pcPaginas, 1);
    setConfirmButton(cmSalvar);
    // Stays off until SetArq receives a photo different from the current one.
    cmSalvar->setEnabled(false);
    cmParar->setEnabled(false);
    cmApagar->setEnabled(false);

    connect(cmSalvar, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmSelecionar, &QPushButton::clicked, this,
            [this] { protegido([this] { cmSelecionarClick(); }); });
    connect(cmIniciar, &QPushButton::clicked, this, [this] { protegido([this] { cmIniciarClick(); }); });
    connect(cmParar, &QPushButton::clicked, this, [this] { cmPararClick(); });
    connect(cmApagar, &QPushButton::clicked, this, [this] { cmApagarClick(); });

    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    // The limit of ten keeps the index to one digit, 0 to 9; the first entry reads "0 " and the
    // description. An empty list also hides Iniciar and Parar and shows the notice.
    for (int i = 0; i < cameras.size() && i < 10; ++i)
        FDrivers << QString::number(i) + u' ' + cameras[i].description();
    cmIniciar->setVisible(!FDrivers.isEmpty());
    cmParar->setVisible(!FDrivers.isEmpty());
    barSemCam->setVisible(FDrivers.isEmpty());
}

TFrmWebCam2::~TFrmWebCam2() {
    // Stops the frames while FSink and the labels still exist; as child objects they are destroyed
    // only after this body.
    ParaCamera();
}

void TFrmWebCam2::SetArq(const QString &aArq) {
    // The same path in another letter case counts as no change and does not enable Salvar.
    if (aArq.compare(FArq, Qt::CaseInsensitive) == 0) return;
    FArq = aArq;
    cmSalvar->setEnabled(true);
}

void TFrmWebCam2::MostraFoto() {
    if (FArq.compare(kClear, Qt::CaseInsensitive) == 0) {
        ParaCamera();
        Image1->clear();
        Image1->setVisible(false);
        cmApagar->setEnabled(false);
        return;
    }
    if (FArq.trimmed().isEmpty()) {
        cmApagar->setEnabled(false);
        return;
    }
    // Scaled to the stack, not to Image1, which may be hidden at this point. The proportions are
    // kept: 1280x960 in a 460x340 stack becomes about 453x340.
    Image1->setPixmap(QPixmap(FArq).scaled(pcPaginas->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setVisible(true);
    pcPaginas->setCurrentWidget(Image1);
    cmApagar->setEnabled(true);
}

void TFrmWebCam2::ParaCamera() {
    // The session only points to the camera and does not own it, so the camera is stopped and
    // freed first. Without a running camera this does nothing.
    if (FCamera) FCamera->stop();
    FCamera.reset();
    FSessao.reset();
}

void TFrmWebCam2::cmIniciarClick() {
    // Asked again because a camera may have been unplugged since the constructor ran. The throw
    // comes before anything changes, so page and buttons stay as they were.
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) throw EVeltrin(QStringLiteral("Não há web-cam nesse computador"));
    pcPaginas->setCurrentWidget(Cam);
    FSessao = std::make_unique<QMediaCaptureSession>();
    FCamera = std::make_unique<QCamera>(cameras.first());
    // The sink is made once and survives Parar; making it at each start would add another
    // connection and another child each time.
    if (!FSink) {
        FSink = new QVideoSink(this);
        connect(FSink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &f) {
            // The full-size frame is kept for the snapshot; the label only gets a scaled copy.
            FQuadro = f.toImage();
            Cam->setPixmap(QPixmap::fromImage(FQuadro).scaled(Cam->size(), Qt::KeepAspectRatio));
        });
    }
    FSessao->setCamera(FCamera.get());
    FSessao->setVideoSink(FSink);
    FCamera->start();
    cmIniciar->setEnabled(false);
    cmParar->setEnabled(true);
}

void TFrmWebCam2::cmPararClick() {
    cmParar->setEnabled(false);
    cmIniciar->setEnabled(true);
    // Copied before the camera stops, so that a frame delivered while stopping cannot replace the
    // snapshot. QImage shares its data, so the copy costs little.
    const QImage quadro = FQuadro;
    ParaCamera();
    pcPaginas->setCurrentWidget(Image1);
    // A snapshot that cannot be kept leaves the photo as it was.
    const QString arq = PastaPrograma() + QStringLiteral("/webcam.bmp");
    if (quadro.isNull() || !quadro.save(arq, "BMP")) return;
    SetArq(arq);
    MostraFoto();
}

void TFrmWebCam2::cmSelecionarClick() {
    TOpenDialog dlg;
    dlg.Filter = QStringLiteral("Imagens|*.jpeg;*.jpg;*.bmp");
    if (!dlg.Execute(this)) {
        // Cancelling the file choice cancels the whole photo dialog.
        cmCancelar->click();
        return;
    }
    // Checked before SetArq, so a refused file leaves the earlier photo in place.
    ConfereArquivo(dlg.FileName);
    SetArq(dlg.FileName);
    MostraFoto();
    // A chosen file is confirmed at once. This depends on SetArq having enabled Salvar, since
    // click() has no effect on a disabled button.
    cmSalvar->click();
}

void TFrmWebCam2::ConfereArquivo(const QString &aArq) {
    // The size is tested first, so an oversized file is refused without being decoded. The second
    // test decodes the picture, which catches a file with an image extension and other contents.
    if (!TamArqKBOk(aArq, kLimiteKB))
        throw EVeltrin(QStringLiteral("O tamanho do arquivo de imagem não pode ser maior que ") +
                       QStringLiteral(" 400KB.") + u'\r' +
                       QStringLiteral("Insira uma imagem com tamanho adequado."));
    // Only a picture becomes the photo.
    if (QImageReader(aArq).read().isNull())
        throw EVeltrin(QStringLiteral("O arquivo escolhido não é uma imagem válida."));
}

void TFrmWebCam2::cmApagarClick() {
    SetArq(kClear);
    MostraFoto();
}

void TFrmWebCam2::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A show event can come more than once in a dialog's life; the automatic start belongs to the
    // first.
    if (FMostrou) return;
    FMostrou = true;
    // Deferred to the event loop so that the window is up before the camera starts or the file
    // dialog opens over it. By then it may have been closed, hence the visibility test.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) (FDrivers.isEmpty() ? cmSelecionar : cmIniciar)->click();
    });
}

QString TFrmWebCam2::ParaJpeg(const QString &aArq) {
    const QImage img = QImageReader(aArq).read();
    const QFileInfo fi(aArq);
    // Only the last extension is replaced: "foto.1.bmp" gives "foto.1.jpg". A file already bearing
    // that name is overwritten.
    const QString jpg = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".jpg");
    if (img.isNull() || !img.save(jpg, "JPEG"))
        throw EVeltrin(QStringLiteral("Não foi possível converter a imagem para JPEG: ") + aArq);
    return jpg;
}

QString TFrmWebCam2::ObtemFoto(const QString &S) {
    TFrmWebCam2 f;
    f.SetArq(S);
    // SetArq has just enabled Salvar for a non-empty S, but the starting photo is not a change to
    // save.
    f.cmSalvar->setEnabled(false);
    // With a camera present the first show starts it, so the present photo is drawn only when
    // there is none.
    if (f.FDrivers.isEmpty() && !S.trimmed().isEmpty()) f.MostraFoto();
    if (!f.runModal()) return QString();
    if (f.FArq.compare(S, Qt::CaseInsensitive) == 0) return QString();
    // Only a BMP is converted, such as the snapshot webcam.bmp, which becomes webcam.jpg; the
    // removal marker and other files pass through. The dialog has closed by now, so a failed
    // conversion throws to the caller.
    if (f.FArq.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) return ParaJpeg(f.FArq);
    return f.FArq;
}

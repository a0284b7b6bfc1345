#pragma once
// "Foto do Cliente": a photo from the computer's camera or from an image file, given back as the path of a
// JPEG file (a BMP is turned into one beside it), "clear" when the photo was removed, or nothing.
#include <memory>

#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/widgets/BaseDialog.h"

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QStackedWidget;
class QVideoSink;

class TFrmWebCam2 : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmWebCam2(QWidget *parent = nullptr);
    ~TFrmWebCam2() override;

    // S: the current photo's path (may be empty). The new path, "clear", or empty when cancelled or kept.
    static QString ObtemFoto(const QString &S);

    // The largest image file taken, in KB.
    static constexpr double kLimiteKB = 400;
    // Throws when the file is over that limit or is not a picture.
    static void ConfereArquivo(const QString &aArq);

    // The cameras found: index, a blank and the description.
    const QStringList &Drivers() const { return FDrivers; }
    const QString &Arq() const { return FArq; }

    void cmIniciarClick();
    void cmPararClick();
    void cmSelecionarClick();
    void cmApagarClick();

    QStackedWidget *pcPaginas;
    QLabel *Image1;
    QLabel *Cam;
    QLabel *barSemCam;
    QPushButton *cmSalvar, *cmCancelar, *cmSelecionar, *cmParar, *cmIniciar, *cmApagar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetArq(const QString &aArq);
    void MostraFoto();
    void ParaCamera();
    // The file as a JPEG beside it (".jpg"); throws when it is not a readable image.
    static QString ParaJpeg(const QString &aArq);

    QString FArq;
    QStringList FDrivers;
    bool FMostrou = false;
    QImage FQuadro;
    std::unique_ptr<QMediaCaptureSession> FSessao;
    std::unique_ptr<QCamera> FCamera;
    QVideoSink *FSink = nullptr;
};

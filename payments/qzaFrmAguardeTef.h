#pragma once
// Waits for the TEF client's answer to the request just written: watches the response folder (change
// notices plus a steady poll, since a notice can be missed), reads a response only once it is complete and
// its size held over two looks, and shows the outcome. No time limit: the cashier cancels when the client
// never answers; cancelling writes nothing to the client.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTimer;
class TdmTEF;

class TfrmAguardeTef : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // A new module for every reading.
    using TFabricaTEF = std::function<std::unique_ptr<TdmTEF>()>;

    TfrmAguardeTef(QWidget *AOwner, TFabricaTEF aFabrica);
    ~TfrmAguardeTef() override;

    // The program's dialog over the store's database; true when closed with OK after an approval.
    static bool editar(const QString &uID, const QString &uPagEspecie, std::int64_t uIdTEF);
    // The same over this dialog's module.
    bool Executa(const QString &uID, const QString &uPagEspecie, std::int64_t uIdTEF);

    // The last reading's outcome; iStatus is meaningful once Respondida().
    bool Respondida() const { return FRespondida; }
    int iStatus() const { return FStatus; }
    QString sMensagem() const { return FMensagem; }

    // Polling period in ms; a response is read after two equal looks.
    static constexpr int IntervaloMs = 250;

    QLabel *lbProcessando = nullptr;
    QLabel *imgEspera = nullptr;
    QLabel *imgAprovada = nullptr;
    QLabel *imgErro = nullptr;
    QLabel *lbResultado = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Olha();
    void Le();
    void MostraResultado();

    TFabricaTEF FFabrica;
    QString FTran, FPagEspecie, FArqResp;
    std::int64_t FID = 0;
    QFileSystemWatcher *FWatcher = nullptr;
    QTimer *FTimer = nullptr;
    // Size and change time at the last look; a response is read once they hold.
    qint64 FTamanho = -1;
    qint64 FModificado = -1;
    bool FRespondida = false;
    bool FLendo = false;
    int FStatus = 0;
    QString FMensagem;
    // After a failed reading the next try waits this many looks, so one fault is not shown four times a
    // second.
    int FEspera = 0;
};

#pragma once
// The PIN dialog of remote support: the typed PIN goes to the service "valida_pin"; a reply that is not
// empty and not "erro" is the address of the support tool. An empty PIN or a refused one shows "PIN
// Inválido." and the dialog stays; typing hides the message again.
#include <functional>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPIN : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // The reply of the service for a query ("?pin=..." or "?lojaEmail=..."); raises when it cannot be asked.
    using TConsulta = std::function<QString(const QString &aQuery)>;

    explicit TfrmPIN(QWidget *parent = nullptr);

    // The address found, or empty when the dialog was cancelled.
    static QString obtemUrl(QWidget *parent);
    QString Url() const { return FUrl; }

    // A reply that names an address: not empty and not "erro" in any case.
    static bool RespostaValida(const QString &aResposta);
    // The service's reply through the HTTP layer; a failure raises "Não foi possível acessar o site de
    // atendimento. Certifique-se que sua internet esteja funcionando.".
    static QString ConsultaPadrao(const QString &aQuery);
    // Tests replace the service; empty brings ConsultaPadrao back.
    static TConsulta SetConsulta(TConsulta aConsulta);
    static QString Consulta(const QString &aQuery);

private:
    void Confirma();

    QLabel *lbErro;
    QLineEdit *edPin;
    QPushButton *btnOk;
    QString FUrl;
};

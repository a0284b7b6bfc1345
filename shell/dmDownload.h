#pragma once
// The download component shared by the download modules: one file fetched in the background into the
// program folder (created readable and writable by the owner only), optionally with its detached signature
// "<address>.sig", progress and completion raised on the user-interface thread, and the one-shot TimerFree
// whose tick frees the module, so that a module never frees itself inside its own event.
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QThread;

// Stage (1 downloading or failed, 3 installing, 4 finished), percent, message, error code (0 none).
using TProgressoDownload = std::function<void(std::uint8_t aEtapa, std::uint8_t aPercent,
                                              const QString &aMensagem, std::int32_t aErro)>;

class TdmDownload : public QObject {
    Q_OBJECT
public:
    static constexpr const char *UserAgent = "Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)";
    // The stage-1 text of a running download.
    static inline const QString TextoBaixando = QStringLiteral("Baixando atualização do programa QEL)");

    explicit TdmDownload(QObject *parent = nullptr);
    ~TdmDownload() override;

    void SetUrl(const QString &aUrl) { FUrl = aUrl; }
    QString Url() const { return FUrl; }
    // Full path of the destination.
    void SetArquivo(const QString &aArquivo) { FArquivo = aArquivo; }
    QString Arquivo() const { return FArquivo; }
    // The signature is fetched from the file's address + ".sig" after the file.
    void SetComAssinatura(bool aSim) { FComAssinatura = aSim; }
    QByteArray Assinatura() const { return FAssinatura; }
    int Percent() const { return FPercent; }
    void SetProgresso(TProgressoDownload aProgresso) { FProgresso = std::move(aProgresso); }
    bool Baixando() const { return FThread != nullptr; }

    // Starts the transfer on a thread of its own; an earlier file of the name is replaced.
    void Baixar();

    QTimer TimerFree;

protected:
    // On the user-interface thread: stage 1 with the percent to the handler. aErro >= 1 in AoConcluir when
    // the transfer failed (aTexto says why).
    virtual void AoProgresso(int aPercent);
    virtual void AoConcluir(int aErro, const QString &aTexto) = 0;
    // Clears the instance reference of the module's kind and enables TimerFree.
    virtual void AgendaLiberacao();

    // Steps common to every completion: the component's error stands; else a destination that is missing
    // is code 1 "Falha no download do arquivo "<aNome>"". Returns the code, aTexto set.
    int ResultadoBaixado(int aErro, QString &aTexto, const QString &aNome) const;
    // Checks the signature against the publisher key of the settings and makes the file executable by its
    // owner only; a file that fails is deleted.
    bool LiberaExecucao();
    static QString TextoFalha(const QString &aNome);
    // Schedules the release, then tells the handler: stage 4 at 100 % on success, else stage 1 with the
    // current percent, the text and the code.
    void Termina(int aErro, const QString &aTexto);

private:
    void Concluido(int aErro, const QString &aTexto, const QByteArray &aAssinatura);

    QString FUrl;
    QString FArquivo;
    bool FComAssinatura = false;
    QByteArray FAssinatura;
    int FPercent = 0;
    TProgressoDownload FProgresso;
    QThread *FThread = nullptr;
};

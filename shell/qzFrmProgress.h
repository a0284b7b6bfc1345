#pragma once
// The progress window of the database maintenance ("Verificando banco de dados"): a label with the task and a
// bar, on top of every window, which the user cannot close; while it is up the host's registered control is
// disabled. One window per process (AbreFrmProg / FechaFrmProg).
#include <cstdint>

#include <QDialog>
#include <QStringList>

#include "engine/ProgressWindow.h"

class QLabel;
class QProgressBar;

class TFrmProg : public QDialog {
    Q_OBJECT
public:
    TFrmProg();

    // A step's progress: the label follows the task, the bar the position; the window repaints when the task
    // changes and at most once per whole percent.
    void OnProgress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal);
    // A table restructure's progress: the table's name and the whole percentage done.
    void OnProgress(const QString &aTableName, int aPercentDone, bool &aCancel);
    // Pumps the pending events of this window and of the registered control; failures are swallowed.
    void ProcessMessages();

    QLabel *lbArq = nullptr;
    QProgressBar *PB = nullptr;
    std::int32_t FPercAnt = 0;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
};

// Creates and shows the window when there is none, then disables the registered control.
void AbreFrmProg();
// Enables the registered control again and frees the window.
void FechaFrmProg();
// The window while it is up, else nullptr.
TFrmProg *FrmProg();
// The host's control that the window disables (nullptr: none).
void SetControleFrmProg(QWidget *aControle);
// The tables a restructure reported, each once.
const QStringList &TabelasFrmProg();

// The window as the engine's progress window of the self-gated steps, while this lives.
class TFrmProgJanela : public qz::engine::ProgressWindow {
public:
    TFrmProgJanela();
    ~TFrmProgJanela() override;
    TFrmProgJanela(const TFrmProgJanela &) = delete;
    TFrmProgJanela &operator=(const TFrmProgJanela &) = delete;
    void open() override { AbreFrmProg(); }
    void close() override { FechaFrmProg(); }
    void progress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal) override;

private:
    qz::engine::ProgressWindow *FAntes;
};

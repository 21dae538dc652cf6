#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The splash screen of the start-up: frameless, centred, 692 by 252, with the
// notice that the fiscal menu cannot be reached here, the progress message and
// the pictures of the steps. Lives in FSplash (Globais.h) until the sale screen
// frees it.
class TFSplash : public QWidget {
    Q_OBJECT
public:
    // Pictures from the folder imgSplash of the working folder replace the built-in
    // ones when present ("imgPrincipal.jpg", "imgBanco.jpg", "imgECF.jpg",
    // "imgTEF.jpg", "imgOperadoras.jpg").
    explicit TFSplash(QWidget* Parent = nullptr);
    ~TFSplash() override;

    // Shows Texto in lbMensagem, lets pending window messages run and waits 500 ms;
    // then, with MostraBanco, shows imgBanco.
    void Mensagem(const QString& Texto, bool MostraBanco = true);

    // The schema upgrade of the start-up (done by the schema-upgrade unit; nothing yet).
    void AtualizaBanco();

    QLabel* imgPrincipal;
    QLabel* lbAviso;        // "MENU FISCAL INACESSÍVEL NESTA TELA"
    QLabel* lbMensagem;
    QLabel* imgBanco;       // hidden at first
    QLabel* imgECF;         // hidden
    QLabel* imgTEF;         // hidden
    QLabel* imgOperadoras;  // hidden
    QProgressBar* ProgressBar1;  // hidden; shown by the schema upgrade
};

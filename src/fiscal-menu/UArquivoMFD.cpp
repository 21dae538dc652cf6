/*
 * Asks for a start and an end date and has the fiscal printer component write its detail-memory
 * file for them. Confirma runs in a fixed order: question, folder, generation, announcement. It
 * never closes the dialog itself, so after a refusal, a printer error or a success the dates are
 * still there for another try or another period.
 */
#include "UArquivoMFD.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "FaixaMemoria.h"
#include "Globais.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TFArquivoMfd::TFArquivoMfd(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FArquivoMfd"));
    setWindowTitle(QStringLiteral("Arq. MFD"));
    edtDtInicial = new QDateEdit(Hoje(), this);
    edtDtFinal = new QDateEdit(Hoje(), this);
    for (QDateEdit* d : {edtDtInicial, edtDtFinal})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(btnConfirma, &QPushButton::clicked, this, &TFArquivoMfd::Confirma);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Gerar Arquivo MFD?"), this), 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("de :"), this), 1, 0);
    g->addWidget(edtDtInicial, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 1, 2);
    g->addWidget(edtDtFinal, 1, 3);
    g->addWidget(btnConfirma, 2, 1);
    g->addWidget(btnCancela, 2, 3);
}

void TFArquivoMfd::Confirma()
{
    if (Dialogs::Mensagem(QStringLiteral("Confirma aGeraçao do Arquivo MFD ?"), Dialogs::TituloAviso, Dialogs::icPergunta,
                          Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    // This Windows-style path is what the user is told; the folder and the file themselves go
    // through CaminhoLocal first.
    const QString arquivo = QStringLiteral("C:\\QuellvarPDV\\Arquivo MFD\\ArquivoMFD.txt");
    try {
        // mkpath creates missing parent folders as well and accepts a folder that already exists.
        QDir().mkpath(CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\Arquivo MFD")));
        // Both bounds go out at 00:00, so only the dates carry information: 1 to 31 May is passed
        // as 01/05 00:00 and 31/05 00:00.
        FDataModule->ZIVoECF->PafMF_MFD_Cotepe1704(QDateTime(edtDtInicial->date(), QTime(0, 0)),
                                                   QDateTime(edtDtFinal->date(), QTime(0, 0)), CaminhoLocal(arquivo));
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O Arquivo MFD não foi gerado."), e);
        return;
    }
    Dialogs::Informacao(QStringLiteral("Arquivo MFD gerado com Sucesso em :\r\n") + arquivo);
}

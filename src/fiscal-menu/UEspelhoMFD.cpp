/*
 * Has the fiscal printer write a mirror of its detail memory, by dates or by COO range, then signs
 * it, announces it and keeps a copy. The first showing fills the fields with the printer's current
 * date and COO. Confirma reads the printer again, refuses a range that runs past it, and sends
 * both kinds of range through Conclui.
 */
#include "UEspelhoMFD.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "EAD.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UDataModule.h"
#include "UPAFArquivos.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QFile>
#include <QLineEdit>

namespace {
const QString Espelho = QStringLiteral("EspelhoMFD.txt");

// The mirror written, signed and announced, and its first copy of the kind kept.
void Conclui(const QString& Copia)
{
    // Signing comes before the copy so that a new copy is made from the signed file.
    TEAD_Class::SingEAD(PastaPrograma() + Espelho);
    Dialogs::Informacao(UPAF::MensagemArquivo(Espelho));
    // An existing copy stays as it is.
    QFile::copy(PastaPrograma() + Espelho, PastaPrograma() + Copia);
}
}  // namespace

TFEspelhoMfd::TFEspelhoMfd(QWidget* Parent)
    : TFFaixaMemoria(QStringLiteral("UEspelhoMFD"), QStringLiteral("Intervalo de COO"), QStringLiteral("00/00/0000"),
                     Parent)
{
    setObjectName(QStringLiteral("FEspelhoMfd"));
    setWindowTitle(QStringLiteral("Espelho MFD - Memória Fita Detalhe"));
    panFaixa->setObjectName(QStringLiteral("panCOO"));
    FPintaCor = true;
    Liga(editFim, &QLineEdit::editingFinished, this, &TFEspelhoMfd::editFimExit);
}

void TFEspelhoMfd::showEvent(QShowEvent* Evento)
try {
    TFFaixaMemoria::showEvent(Evento);
    // A dialog can be shown repeatedly; the flag keeps later showings from overwriting the typed
    // range. It is set before the call, so a failed read is not retried.
    if (!FAtivado) {
        FAtivado = true;
        FormActivate();
    }
} catch (...) {
    FalhaNaEntrada();
}

void TFEspelhoMfd::FormActivate()
{
    // Set ahead of the printer access, so it stands even when that fails.
    editInicio->setText(QStringLiteral("1"));
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        const QDate data = ecf.DataHora().date();
        // A printer date of 17/05/2024 proposes 01/05/2024 to 17/05/2024.
        mkeDataIni->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(data.year(), data.month(), 1)));
        mkeDataFim->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), data));
        editFim->setText(ecf.NumCOO());
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("A data e o COO da impressora não foram lidos."), e);
    }
}

void TFEspelhoMfd::editFimExit()
{
    // Blank or non-numeric text counts as 0. Equal values pass: 10 to 10 is accepted, 10 to 9 is
    // refused.
    if (StrToIntDef(editFim->text(), 0) < StrToIntDef(editInicio->text(), 0)) {
        Dialogs::Informacao(QStringLiteral("COO Final deve ser Maior que COO Inicial"));
        editFim->setFocus();
    }
}

void TFEspelhoMfd::Confirma()
{
    if (!Dialogs::Pergunta(QStringLiteral("Deseja gerar o espelho da MFD - Memória Fita Detalhe?")))
        return;
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    try {
        if (PorPeriodo()) {
            const QDateTime agora = ecf.DataHora();
            const QDate fim = StrToDate(mkeDataFim->text());
            // The end date is compared at its midnight. With the printer at 17/05 14:00, an end of
            // 17/05 passes and 18/05 is refused.
            if (agora <= QDateTime(fim, QTime(0, 0))) {
                Dialogs::Informacao(QStringLiteral("Data Final Precisa Ser Menor Que ") +
                                    FormatDateTime(QStringLiteral("dd/mm/yyyy"), agora.date()));
                return;
            }
            ecf.EspelhoMFD_DLL(QDateTime(StrToDate(mkeDataIni->text()), QTime(0, 0)), QDateTime(fim, QTime(0, 0)),
                               Espelho.toLatin1(), {docTodos});
            Conclui(QStringLiteral("EspelhoMFD_DATA.txt"));
        } else {
            const QString coo = ecf.NumCOO();
            // The number read from the printer is itself allowed: at COO 120, 120 passes and 121
            // is refused.
            if (StrToInt(coo) < StrToInt(editFim->text())) {
                Dialogs::Informacao(QStringLiteral("Número do COO Não Pode Ser Maior Que ") + coo);
                return;
            }
            ecf.EspelhoMFD_DLL(StrToInt(editInicio->text()), StrToInt(editFim->text()), Espelho.toLatin1(), {docTodos});
            Conclui(QStringLiteral("EspelhoMFD_COO.txt"));
        }
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("O espelho da MFD - Memória Fita Detalhe não foi gerado."), e);
    }
}

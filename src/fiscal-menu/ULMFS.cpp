/*
 * Prints the fiscal-memory reading through ZIVoECF, by dates or by CRZ numbers as PorPeriodo
 * tells. The base screen supplies the range fields, the constructor adds the choice of reading,
 * and nothing is sent to the printer until the question gets a Yes.
 */
#include "ULMFS.h"

#include "Dialogs.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "UConfigConexao.h"
#include "UDataModule.h"
#include "Globais.h"
#include "ZIVoECF.h"

#include <QLayout>
#include <QLineEdit>

TFLmfs::TFLmfs(QWidget* Parent)
    : TFFaixaMemoria(QStringLiteral("ULMFS"), QStringLiteral("Intervalo de CRZ"), QStringLiteral("00/00/0000"), Parent)
{
    setObjectName(QStringLiteral("FLmfs"));
    setWindowTitle(QStringLiteral("LMF"));
    panFaixa->setObjectName(QStringLiteral("panCRZ"));
    RadioGroup1 = new TRadioGroup(QString(),
                                  {QStringLiteral("a) Leitura Memória Fisca Completa"),
                                   QStringLiteral("b) Leitura Memória Fiscal Simplificada")},
                                  1, FCorpo);
    RadioGroup1->SetItemIndex(0);
    // The base constructor must have given FCorpo its layout by now, since the group is placed
    // through it.
    FCorpo->layout()->addWidget(RadioGroup1);
    mkeDataIni->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje()));
    mkeDataFim->setText(mkeDataIni->text());
}

void TFLmfs::Confirma()
{
    // Read once, so the question asked and the reading printed can't differ.
    const bool simplificada = RadioGroup1->ItemIndex() == 1;
    if (!Dialogs::Pergunta(simplificada ? QStringLiteral("Deseja imprimir a LMF - Leitura Memória Fiscal Simplificada?")
                                        : QStringLiteral("Deseja imprimir a LMF - Leitura Memória Fiscal Completa?")))
        return;
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        // Both dates are sent as midnight of their day. An exception from converting a text lands
        // in the same catch as a printer error.
        if (PorPeriodo())
            ecf.LeituraMemoriaFiscal(QDateTime(StrToDate(mkeDataIni->text()), QTime(0, 0)),
                                     QDateTime(StrToDate(mkeDataFim->text()), QTime(0, 0)), simplificada);
        else
            ecf.LeituraMemoriaFiscal(StrToInt(editInicio->text()), StrToInt(editFim->text()), simplificada);
    } catch (const std::exception& e) {
        MostraFalhaImpressora(QStringLiteral("A LMF - Leitura Memória Fiscal não foi impressa."), e);
    }
}

#include "UMovimentoECF.h"

#include "Dialogs.h"
#include "Formatacao.h"
#include "ImpressoraController.h"
#include "Relogio.h"
#include "UPAF.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

TFMovimentoECF::TFMovimentoECF(QWidget* Parent) : TFTelaPeriodo(QStringLiteral("UMovimentoECF"), Parent)
{
    setObjectName(QStringLiteral("FMovimentoECF"));
    setWindowTitle(QStringLiteral("Movimento por ECF"));
    ComboImpressora = new QComboBox(FCorpo);
    ComboImpressora->setObjectName(QStringLiteral("ComboImpressora"));
    FCorpo->layout()->addWidget(new QLabel(QStringLiteral("Escolha o ECf"), FCorpo));
    FCorpo->layout()->addWidget(ComboImpressora);
    if (const auto lista = TImpressoraController::TabelaImpressora())
        for (const TImpressoraVO& i : *lista)
            ComboImpressora->addItem(i.Identificacao);
    ComboImpressora->setCurrentIndex(ComboImpressora->count() > 0 ? 0 : -1);
}

void TFMovimentoECF::Confirma()
{
    if (!Dialogs::Pergunta(QStringLiteral("Deseja gerar o arquivo eletrônico de movimento?")))
        return;
    const auto lista = TImpressoraController::TabelaImpressora();
    const int posicao = ComboImpressora->currentIndex();
    if (!lista || posicao < 0 || posicao >= lista->size())
        return;
    UPAF::GeraMovimentoECF(mkeDataIni->text(), mkeDataFim->text(), FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje()),
                           lista->at(posicao));
}

// The sale screen's side of what core asks of it (Telas.h).
#include "Telas.h"

#include "Dialogs.h"
#include "Globais.h"
#include "UCaixa.h"

#include <QLabel>
#include <QTimer>

namespace TelaVenda {

void Executa()
{
    // FCaixa is set before FormCreate runs, as the functions below reach the screen through it.
    FCaixa = new TFCaixa;
    FCaixa->FormCreate();
    Dialogs::Executa(*FCaixa);
}

// The destructor sets FCaixa back to null itself.
void Libera() { delete FCaixa; }

void ExportaParaRetaguarda(const QString& Arquivo, int Tipo) { FCaixa->ExportaParaRetaguarda(Arquivo, Tipo); }

void AvisoAtualizacao(const QString& Texto, std::optional<bool> Visivel)
{
    if (!FCaixa->Label6)
        return;
    // The text is replaced even while the label is hidden; without a value in Visivel its
    // visibility stays as it was.
    FCaixa->Label6->setText(Texto);
    if (Visivel)
        FCaixa->Label6->setVisible(*Visivel);
}

void ReiniciaTimerAtualizacao() { FCaixa->Timer5->start(); }

void DefineTelaLogin(int Valor) { FCaixa->TELALOGIN = Valor; }

}  // namespace TelaVenda

#pragma once

#include <QString>
#include <optional>

// What core asks of the screens above it, and nothing more. Declared here and
// defined in the screen's own folder (src/sale/TelaVenda.cpp, TelaNotaFiscal.cpp,
// src/restaurant/TelaAdicionaItem.cpp), so core reaches those screens without their
// headers: a change to a screen rebuilds only its folder, and this page lists every
// way core depends on one.

// The sale screen (FCaixa).
namespace TelaVenda {

// Creates the sale screen into FCaixa, runs its creation (FormCreate) and shows it
// modally until it closes: the working day of the program.
void Executa();
// Frees the sale screen at the program's end; nothing when there is none.
void Libera();
// The sale screen's export of Arquivo (of the folder "Script") to the back office, of
// kind Tipo. Only while FCaixa exists.
void ExportaParaRetaguarda(const QString& Arquivo, int Tipo);
// Writes Texto into the sale screen's update notice and, given Visivel, shows or hides
// it. Only while FCaixa exists; nothing when the screen has no notice.
void AvisoAtualizacao(const QString& Texto, std::optional<bool> Visivel);
// Starts the sale screen's update timer again. Only while FCaixa exists.
void ReiniciaTimerAtualizacao();
// Tells the sale screen that a login screen is up (1) or gone (0). Only while FCaixa
// exists.
void DefineTelaLogin(int Valor);

}  // namespace TelaVenda

// The manual invoice entry screen (FNotaFiscal), while an item row is posted.
namespace TelaNotaFiscal {

// Makes the quantity column of the item grid read-only or editable. Only while
// FNotaFiscal exists.
void ColunaQuantidadeSomenteLeitura(bool SomenteLeitura);
// Adds the total of item row Linha to the screen's subtotal. Only while FNotaFiscal
// exists.
void Soma(int Linha);

}  // namespace TelaNotaFiscal

// The restaurant's add-item screen (FrmAdicionaItem), which opens the product search.
namespace TelaAdicionaItem {

// Puts Codigo into the screen's code field and gives that field the focus. Only while
// FrmAdicionaItem exists.
void MostraCodigo(const QString& Codigo);
// Gives the screen's code field the focus. Only while FrmAdicionaItem exists.
void FocaCodigo();

}  // namespace TelaAdicionaItem

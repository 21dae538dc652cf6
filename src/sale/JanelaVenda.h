#pragma once

class QWidget;

// The look the sale's dialogs share.
namespace JanelaVenda {

// The background colour of the configuration (gConfiguracao.CorJanelasInternas);
// a text that is no colour leaves the dialog as it is.
void AplicaCorJanelasInternas(QWidget& Janela);

}  // namespace JanelaVenda

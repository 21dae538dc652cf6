#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The look the sale's dialogs share.
namespace JanelaVenda {

// The background colour of the configuration (gConfiguracao.CorJanelasInternas);
// a text that is no colour leaves the dialog as it is.
void AplicaCorJanelasInternas(QWidget& Janela);

// Turns what is typed into the field into upper case.
void Maiusculas(QLineEdit* Campo);

// The placeholder of a LIKE pattern that may be longer than its column: Firebird
// takes a parameter's width from the column, so the pattern is cast to a varying text.
QString PadraoLike();

}  // namespace JanelaVenda

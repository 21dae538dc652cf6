/*
 * Gives the sale's dialogs their configured background and upper-case typing, and supplies the
 * LIKE placeholder that suits the connected database.
 */
#include "JanelaVenda.h"

#include "ConfiguracaoVO.h"
#include "Cores.h"
#include "Exception.h"
#include "Globais.h"
#include "UDataModule.h"
#include "EntradaQt.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

void JanelaVenda::AplicaCorJanelasInternas(QWidget& Janela)
{
    try {
        const QColor cor = StringToColor(gConfiguracao.CorJanelasInternas);
        if (!cor.isValid())
            return;
        QPalette p = Janela.palette();
        p.setColor(QPalette::Window, cor);
        Janela.setPalette(p);
        Janela.setAutoFillBackground(true);
    } catch (const EConvertError&) {
    }
}

QString JanelaVenda::PadraoLike()
{
    const bool mysql = FDataModule && FDataModule->BancoPAF == QLatin1String("MYSQL");
    return mysql ? QStringLiteral("?") : QStringLiteral("cast(? as varchar(255))");
}

void JanelaVenda::Maiusculas(QLineEdit* Campo)
{
    // setText does not emit textEdited, so the slot does not call itself. It does move the cursor
    // to the end, hence the position saved before and put back after.
    Liga(Campo, &QLineEdit::textEdited, Campo, [Campo](const QString& Texto) {
        const int cursor = Campo->cursorPosition();
        Campo->setText(Texto.toUpper());
        Campo->setCursorPosition(cursor);
    });
}

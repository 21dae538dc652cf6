// The sale screen's look for the terminal's resolution: control positions and sizes,
// colours, font names and styles.

#include "UCaixa.h"

#include "ConfiguracaoController.h"
#include "ConfiguracaoVO.h"
#include "Cores.h"
#include "Globais.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

// A configured colour; a text the parser refuses is logged and left out.
bool LeCor(const QString& Texto, QColor& Cor)
{
    try {
        Cor = StringToColor(Texto.trimmed());
        return Cor.isValid();
    } catch (const std::exception& E) {
        qWarning().noquote() << "Cor inválida na configuração:" << Texto << E.what();
        return false;
    }
}

// "NEGRITO", "ITALICO", "SUBLINHADO" (trimmed, case-sensitive); blank: no style;
// other words change nothing (false).
bool AplicaEstilo(const QString& Estilo, QFont& Fonte)
{
    const QString e = Estilo.trimmed();
    if (e.isEmpty()) {
        Fonte.setBold(false);
        Fonte.setItalic(false);
        Fonte.setUnderline(false);
    } else if (e == QLatin1String("NEGRITO")) {
        Fonte.setBold(true);
    } else if (e == QLatin1String("ITALICO")) {
        Fonte.setItalic(true);
    } else if (e == QLatin1String("SUBLINHADO")) {
        Fonte.setUnderline(true);
    } else {
        return false;
    }
    return true;
}

void CorDoPapel(QWidget* W, QPalette::ColorRole Papel, const QColor& Cor,
                QPalette::ColorGroup Grupo = QPalette::All)
{
    QPalette p = W->palette();
    if (Grupo == QPalette::All) {
        p.setColor(Papel, Cor);
    } else {
        p.setColor(Grupo, Papel, Cor);
    }
    W->setPalette(p);
}

// The text colour; over a style sheet of the form's own, as its last word.
void CorDoTexto(QWidget* W, const QColor& Cor)
{
    if (W->styleSheet().isEmpty())
        CorDoPapel(W, QPalette::WindowText, Cor);
    else
        W->setStyleSheet(W->styleSheet() + QStringLiteral(" color: %1;").arg(Cor.name()));
}

}  // namespace

// The F-key row and the lines above it (CaixaTeclas.cpp).
void DispoeTeclas(TFCaixa& Caixa);

void TFCaixa::SetResolucao()
{
    const std::optional<QList<TPosicaoComponentesVO>> posicoes = TConfiguracaoController::VerificaPosicaoTamanho();
    if (posicoes) {
        for (QWidget* w : findChildren<QWidget*>()) {
            const QString nome = w->objectName();
            if (nome.isEmpty())
                continue;
            for (const TPosicaoComponentesVO& p : *posicoes) {
                if (p.NomeComponente != nome)
                    continue;
                if (nome != QLatin1String("panelMenuOperacoes"))
                    w->setGeometry(p.Esquerda, p.Topo, p.Largura, p.Altura);
                if (p.TamanhoFonte != 0) {
                    QFont f = w->font();
                    f.setPointSize(p.TamanhoFonte);
                    w->setFont(f);
                }
                break;
            }
        }
    }
    // A resolution without a size keeps the form's.
    const TResolucaoVO& r = gConfiguracao.ResolucaoVO;
    move(0, 0);
    if (r.Largura > 0 && r.Altura > 0)
        setFixedSize(r.Largura, r.Altura);
    DispoeTeclas(*this);
}

void TFCaixa::ConfiguraCores()
{
    const TResolucaoVO& r = gConfiguracao.ResolucaoVO;
    for (QListWidget* lista : {listaMenuPrincipal, listaMenuOperacoes, listaGerente, listaSupervisor}) {
        if (!lista)
            continue;
        QFont f = lista->font();
        if (AplicaEstilo(r.ItemStyleFontStyle, f))
            lista->setFont(f);
    }
    const QList<QWidget*> campos = {editCodigo, editQuantidade, editUnitario, editTotalItem, editSubTotal};
    const QList<QWidget*> calculadora = {editQuantidade, editUnitario, editTotalItem, editSubTotal};
    QColor cor;
    if (!r.EditColor.trimmed().isEmpty() && LeCor(r.EditColor, cor)) {
        for (QWidget* w : campos + QList<QWidget*>{Bobina})
            CorDoPapel(w, QPalette::Base, cor);
    }
    if (!r.EditFontColor.trimmed().isEmpty() && LeCor(r.EditFontColor, cor)) {
        for (QWidget* w : campos + QList<QWidget*>{Bobina})
            CorDoPapel(w, QPalette::Text, cor);
    }
    if (!r.EditDisabledColor.trimmed().isEmpty() && LeCor(r.EditDisabledColor, cor)) {
        for (QWidget* w : calculadora)
            CorDoPapel(w, QPalette::Base, cor, QPalette::Disabled);
    }
    if (!r.EditFontName.trimmed().isEmpty()) {
        for (QWidget* w : campos) {
            QFont f = w->font();
            f.setFamily(r.EditFontName.trimmed());
            w->setFont(f);
        }
    }
    for (QWidget* w : campos) {
        QFont f = w->font();
        if (AplicaEstilo(r.EditFontStyle, f))
            w->setFont(f);
    }
    if (LeCor(r.LabelTotalGeralFontColor, cor)) {
        for (QWidget* w : {static_cast<QWidget*>(labelTotalGeral), static_cast<QWidget*>(labelDescricaoProduto),
                           static_cast<QWidget*>(Label1), static_cast<QWidget*>(edtNVenda),
                           static_cast<QWidget*>(edtCOO)})
            CorDoTexto(w, cor);
        // A black total would vanish into the message line's own black.
        if (cor == QColor(Qt::black))
            CorDoTexto(labelMensagens, ColorToRGB(1973589));
    }
}

// The sale screen's look for the terminal's resolution: control positions and sizes,
// colours, font names and styles.

#include "UCaixa.h"

#include "ConfiguracaoController.h"
#include "ConfiguracaoVO.h"
#include "Cores.h"
#include "Globais.h"
#include "ResolucaoController.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <cmath>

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

// Whether the control paints a background of its own (a style sheet's or the palette's).
bool PintaFundo(QWidget* W)
{
    return W->autoFillBackground() || W->styleSheet().contains(QLatin1String("background"));
}

// The colour a control's text is drawn on: its own background, else that of the nearest
// control beneath it that covers it, else the window's.
QColor FundoDoTexto(QWidget* W)
{
    QWidget* pai = W->parentWidget();
    const QObjectList irmaos = pai ? pai->children() : QObjectList();
    QWidget* fundo = pai;
    if (PintaFundo(W)) {
        fundo = W;
    } else {
        for (qsizetype i = irmaos.indexOf(W) - 1; i >= 0; --i) {
            auto* abaixo = qobject_cast<QWidget*>(irmaos[i]);
            if (abaixo && !abaixo->isHidden() && abaixo->geometry().contains(W->geometry()) && PintaFundo(abaixo)) {
                fundo = abaixo;
                break;
            }
        }
    }
    if (!fundo)
        return W->palette().color(QPalette::Window);
    fundo->ensurePolished();
    return fundo->palette().color(fundo->backgroundRole());
}

// The text colour; over a style sheet of the form's own, as its last word. A colour
// that would not read on the text's background (a dark text on a dark band) is left
// out and the form's own colour stays.
void CorDoTexto(QWidget* W, const QColor& Cor)
{
    if (RazaoDeContraste(Cor, FundoDoTexto(W)) < kContrasteMinimo) {
        qInfo().noquote() << "Cor" << Cor.name() << "ilegível sobre o fundo de" << W->objectName()
                          << "- mantida a do formulário";
        return;
    }
    if (W->styleSheet().isEmpty())
        CorDoPapel(W, QPalette::WindowText, Cor);
    else
        W->setStyleSheet(W->styleSheet() + QStringLiteral(" color: %1;").arg(Cor.name()));
}

// The form is drawn for a window of this size.
constexpr int kLarguraProjeto = 1024;
constexpr int kAlturaProjeto = 768;

// Every control that no resolution row placed keeps, in a window of another size, its
// place and size in proportion to the form's, so each row spans the window as the F-key
// row does. A panel with controls of its own (a menu) moves with its centre and keeps
// its size; a picture smaller than the window keeps its aspect. Fonts keep their size.
void AcompanhaJanela(TFCaixa& Caixa, const QSet<QString>& Posicionados)
{
    const double fx = double(Caixa.width()) / kLarguraProjeto;
    const double fy = double(Caixa.height()) / kAlturaProjeto;
    for (QWidget* w : Caixa.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->objectName().isEmpty() || Posicionados.contains(w->objectName()) || w->isWindow())
            continue;
        // The form's own geometry, kept from the first layout.
        QVariant projeto = w->property("geometriaProjeto");
        if (!projeto.isValid()) {
            projeto = w->geometry();
            w->setProperty("geometriaProjeto", projeto);
        }
        const QRect g = projeto.toRect();
        if (g.width() <= 1 || g.height() <= 1)
            continue;
        auto* l = qobject_cast<QLabel*>(w);
        QRect r(QPoint(qRound(g.left() * fx), qRound(g.top() * fy)),
                QSize(qRound(g.width() * fx), qRound(g.height() * fy)));
        QSize proprio;
        if (w->metaObject() == &QWidget::staticMetaObject)  // a panel of controls
            proprio = g.size();
        else if (l && l->hasScaledContents() && g.size() != QSize(kLarguraProjeto, kAlturaProjeto))
            proprio = g.size() * qMin(fx, fy);
        if (proprio.isValid()) {
            const QPoint centro = r.center();
            r.setSize(proprio);
            r.moveCenter(centro);
        }
        w->setGeometry(r);
    }
}

}  // namespace

double RazaoDeContraste(const QColor& A, const QColor& B)
{
    // Relative luminance of sRGB colours.
    const auto luminancia = [](const QColor& C) {
        const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(C.redF()) + 0.7152 * canal(C.greenF()) + 0.0722 * canal(C.blueF());
    };
    const double a = luminancia(A), b = luminancia(B);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

// The F-key row and the lines above it (CaixaTeclas.cpp).
void DispoeTeclas(TFCaixa& Caixa);

void TFCaixa::SetResolucao()
{
    const TResolucaoVO& r = gConfiguracao.ResolucaoVO;
    // A resolution larger than the monitor would leave the code field, the total and the
    // F-keys off the screen: the window takes the monitor's size instead, laid out as the
    // form (the resolution's own positions are for a window the monitor cannot show).
    const bool cabe = TResolucaoController::CabeNoMonitor(r.Largura, r.Altura, *this);
    if (!cabe)
        qWarning().noquote() << "A resolução" << r.ResolucaoTela << "é maior que o monitor: a tela do caixa toma o"
                             << "tamanho do monitor";
    const std::optional<QList<TPosicaoComponentesVO>> posicoes =
        cabe ? TConfiguracaoController::VerificaPosicaoTamanho() : std::nullopt;
    QSet<QString> posicionados;
    if (posicoes) {
        for (QWidget* w : findChildren<QWidget*>()) {
            const QString nome = w->objectName();
            if (nome.isEmpty())
                continue;
            for (const TPosicaoComponentesVO& p : *posicoes) {
                if (p.NomeComponente != nome)
                    continue;
                if (nome != QLatin1String("panelMenuOperacoes")) {
                    w->setGeometry(p.Esquerda, p.Topo, p.Largura, p.Altura);
                    posicionados.insert(nome);
                }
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
    move(0, 0);
    if (!cabe)
        setFixedSize(TResolucaoController::Monitor(*this));
    else if (r.Largura > 0 && r.Altura > 0)
        setFixedSize(r.Largura, r.Altura);
    AcompanhaJanela(*this, posicionados);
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

// The sale screen laid out at the resolutions of the shops' screens: the window takes
// the size of its resolution row, every control lies inside it, every F-key caption
// fits its cell whole, no two visible texts overlap, every text reads on what it is
// drawn on, and the drawer banner spans the window's bottom. A picture of each is kept
// under the build folder.
#include "CaixaTeste.h"

#include "Ambiente.h"
#include "Cores.h"
#include "DialogosTeste.h"
#include "UConfiguracao.h"
#include "UFechaEfetuaPagamento.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace {

class CaixaResolucao : public TesteCaixa {};

// The visible widgets of the screen that show a text (labels with text, fields, the tape).
QList<QWidget*> TextosVisiveis(QWidget& Tela)
{
    QList<QWidget*> r;
    for (QWidget* w : Tela.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(&Tela) || w->width() <= 1 || w->height() <= 1)
            continue;
        auto* l = qobject_cast<QLabel*>(w);
        if ((l && !l->text().trimmed().isEmpty()) || qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w))
            r << w;
    }
    return r;
}

// Where a widget's text is drawn: a label's text where its alignment puts it (a band
// with a centred title leaves its corners to other texts), any other widget whole.
QRect AreaDoTexto(QWidget* W)
{
    auto* l = qobject_cast<QLabel*>(W);
    if (!l)
        return W->geometry();
    const int quebra = l->wordWrap() ? int(Qt::TextWordWrap) : 0;
    const QSize tamanho =
        QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 10000), quebra | int(l->alignment()), l->text()).size();
    return QStyle::alignedRect(Qt::LeftToRight, l->alignment(), tamanho.boundedTo(l->size()), l->geometry());
}

// The colour most of the area shows in the window's picture: what a text there is drawn
// on (the strokes of a text, smoothed, are of many colours and cover less).
QColor CorPredominante(QWidget& Tela, const QRect& Area)
{
    const QImage imagem = Tela.grab(Area).toImage();
    QHash<QRgb, int> contagem;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            ++contagem[imagem.pixel(x, y)];
    QRgb maior = 0;
    int vezes = -1;
    for (auto i = contagem.cbegin(); i != contagem.cend(); ++i)
        if (i.value() > vezes) {
            maior = i.key();
            vezes = i.value();
        }
    return QColor(maior);
}

TEST_P(CaixaResolucao, TeclasInteirasETextosSemSobreposicao)
{
    AbreMovimento();
    for (const QSize tamanho : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        const QString nome = QString("%1x%2").arg(tamanho.width()).arg(tamanho.height());
        SCOPED_TRACE(nome.toStdString());
        Executa("update ECF_RESOLUCAO set RESOLUCAO_TELA = ?, LARGURA = ?, ALTURA = ?",
                {nome, tamanho.width(), tamanho.height()});
        TFCaixa& caixa = Inicia();
        caixa.MostraStatus("CAIXA ABERTO");
        caixa.lblMsg->setText("Online com Servidor...");
        EXPECT_EQ(caixa.size(), tamanho);
        caixa.grab().save(TesteAmbiente::PastaArtefatos() + "/caixa-" + nome + ".png");

        int teclas = 0;
        for (QLabel* l : caixa.findChildren<QLabel*>()) {
            if (!l->objectName().startsWith("ImageF") && l->objectName() != "Image13")
                continue;
            ++teclas;
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_TRUE(caixa.rect().contains(l->geometry()));
            // The caption as laid out (wrapped at words) fits the cell: nothing is cut.
            const QRect texto = QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 10000),
                                                                     Qt::TextWordWrap | Qt::AlignCenter, l->text());
            EXPECT_LE(texto.width(), l->width());
            EXPECT_LE(texto.height(), l->height());
        }
        EXPECT_EQ(teclas, 13);

        const QList<QWidget*> textos = TextosVisiveis(caixa);
        for (int i = 0; i < textos.size(); ++i)
            for (int j = i + 1; j < textos.size(); ++j)
                EXPECT_FALSE(AreaDoTexto(textos[i]).intersects(AreaDoTexto(textos[j])))
                    << textos[i]->objectName().toStdString() << " over " << textos[j]->objectName().toStdString();

        // Nothing sticks out of the window.
        for (QWidget* w : caixa.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(&caixa))
                EXPECT_TRUE(caixa.rect().contains(w->geometry()))
                    << w->objectName().toStdString() << " at " << w->x() << "," << w->y() << " " << w->width() << "x"
                    << w->height();

        // The title band and the right-hand column reach the window's right side, as the
        // F-key row does.
        for (QWidget* w : QList<QWidget*>{caixa.panelTitulo, caixa.editCodigo, caixa.editTotalItem, caixa.labelTotalGeral})
            EXPECT_LE(caixa.width() - 1 - w->geometry().right(), caixa.width() / 50) << w->objectName().toStdString();

        // Every text reads on what is drawn beneath it: a label's colour against the
        // window's picture where it is, a field's against its own base.
        for (QWidget* w : textos) {
            SCOPED_TRACE(w->objectName().toStdString());
            w->ensurePolished();
            QColor texto, fundo;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                texto = l->palette().color(l->foregroundRole());
                fundo = CorPredominante(caixa, AreaDoTexto(l));
            } else {
                texto = w->palette().color(QPalette::Text);
                fundo = w->palette().color(QPalette::Base);
            }
            EXPECT_GE(RazaoDeContraste(texto, fundo), kContrasteMinimo) << texto.name().toStdString() << " on "
                                                                         << fundo.name().toStdString();
        }

        // The drawer banner after a sale: along the bottom of the sale window, as wide.
        caixa.show();
        {
            TFFechaEfetuaPagamento banner(&caixa);
            banner.show();
            EXPECT_EQ(banner.geometry().width(), caixa.geometry().width());
            EXPECT_EQ(banner.geometry().bottom(), caixa.geometry().bottom());
            EXPECT_TRUE(caixa.geometry().contains(banner.geometry()));
            banner.reject();
        }
        caixa.hide();
    }
}

// The starter rows of the common monitors are offered on the settings screen, and the
// one chosen lays the sale screen out at once, filling that monitor.
TEST_P(CaixaResolucao, ResolucaoEscolhidaNaConfiguracaoValeNaHora)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    EXPECT_EQ(caixa.size(), QSize(1024, 768));
    for (const QSize tamanho : {QSize(1366, 768), QSize(1920, 1080), QSize(1024, 768)}) {
        const QString nome = QString("%1x%2").arg(tamanho.width()).arg(tamanho.height());
        SCOPED_TRACE(nome.toStdString());
        {
            TFConfiguracao configuracao(&caixa);
            configuracao.FormShow();
            const int i = configuracao.cbxResolucao->findText(nome);
            ASSERT_GE(i, 0);
            configuracao.cbxResolucao->setCurrentIndex(i);
            emit configuracao.cbxResolucao->activated(i);
            TDialogosRoteiro dialogos;
            configuracao.btnConfirmaClick();
        }
        caixa.AplicaConfiguracao();
        EXPECT_EQ(caixa.size(), tamanho);
        EXPECT_EQ(caixa.pos(), QPoint(0, 0));
        for (QWidget* w : QList<QWidget*>{caixa.panelTitulo, caixa.labelTotalGeral})
            EXPECT_LE(caixa.width() - 1 - w->geometry().right(), caixa.width() / 50) << w->objectName().toStdString();
        for (QWidget* w : caixa.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisibleTo(&caixa))
                EXPECT_TRUE(caixa.rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

// A resolution larger than the monitor (1920x1080 in the tests) is not applied: the
// settings screen says so, stores nothing and stays open; one stored all the same (sent
// by the back office, or chosen on a larger monitor) lays the screen out at the
// monitor's size at start, every control on it, its own positions left out.
TEST_P(CaixaResolucao, ResolucaoMaiorQueOMonitorNaoSeAplica)
{
    AbreMovimento();
    Executa("insert into ECF_RESOLUCAO (ID, RESOLUCAO_TELA, LARGURA, ALTURA) values (8, '2560x1440', 2560, 1440)");
    TFCaixa& caixa = Inicia();
    {
        TFConfiguracao configuracao(&caixa);
        configuracao.FormShow();
        const int i = configuracao.cbxResolucao->findText("2560x1440");
        ASSERT_GE(i, 0);
        configuracao.cbxResolucao->setCurrentIndex(i);
        emit configuracao.cbxResolucao->activated(i);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "A resolução 2560x1440 é maior que o monitor (1920x1080) e não foi aplicada. "
                                         "Escolha uma resolução de até 1920x1080.");
        configuracao.btnConfirmaClick();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_NE(configuracao.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(Valor("select ID_ECF_RESOLUCAO from ECF_CONFIGURACAO"), "1");
    caixa.AplicaConfiguracao();
    EXPECT_EQ(caixa.size(), QSize(1024, 768));

    Executa("update ECF_CONFIGURACAO set ID_ECF_RESOLUCAO = 8");
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE) values (900, 8, 'editCodigo', 36, 480, 100, 2000, 0)");
    TFCaixa& grande = Inicia();
    EXPECT_EQ(grande.size(), QSize(1920, 1080));
    for (QWidget* w : grande.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&grande))
            EXPECT_TRUE(grande.rect().contains(w->geometry())) << w->objectName().toStdString();
    for (QWidget* w : QList<QWidget*>{grande.editCodigo, grande.labelTotalGeral})
        EXPECT_LE(grande.width() - 1 - w->geometry().right(), grande.width() / 50) << w->objectName().toStdString();
}

// The "NFC-e" button of the profiles that issue NFC-e lies whole on the window at each
// starter resolution: nothing drawn over it (the status line, the F-keys).
TEST_P(CaixaResolucao, BotaoNFCeInteiroEmCadaResolucao)
{
    AbreMovimento();
    const QStringList resolucoes = Linhas("select ID, RESOLUCAO_TELA from ECF_RESOLUCAO order by ID");
    ASSERT_EQ(resolucoes.size(), 7);
    for (const QString& r : resolucoes) {
        SCOPED_TRACE(r.toStdString());
        Executa("update ECF_CONFIGURACAO set ID_ECF_RESOLUCAO = ?", {r.section('|', 0, 0).toInt()});
        TFCaixa& caixa = Inicia();
        caixa.MostraStatus("CAIXA ABERTO");
        caixa.lblMsg->setText("Online com Servidor...");
        caixa.lblMsg->show();
        caixa.btNFCE->show();
        const QRect botao = caixa.btNFCE->geometry();
        EXPECT_TRUE(caixa.rect().contains(botao));
        // The controls stacked above it (created or raised after it) leave it uncovered.
        const QObjectList irmaos = caixa.children();
        for (qsizetype i = irmaos.indexOf(caixa.btNFCE) + 1; i < irmaos.size(); ++i) {
            auto* w = qobject_cast<QWidget*>(irmaos[i]);
            if (w && w->isVisibleTo(&caixa) && w->width() > 1 && w->height() > 1)
                EXPECT_FALSE(w->geometry().intersects(botao)) << w->objectName().toStdString();
        }
        caixa.grab().save(TesteAmbiente::PastaArtefatos() + "/caixa-nfce-" + r.section('|', 1) + ".png");
    }
}

// The configured text colour of the totals (black by default) is kept off the dark
// bands: the date on the title band and the status line stay readable.
TEST_P(CaixaResolucao, CorConfiguradaIlegivelNaoSeAplica)
{
    AbreMovimento();
    for (const char* cor : {"clBlack", "clMaroon", "clNavy"}) {
        SCOPED_TRACE(cor);
        Executa("update ECF_RESOLUCAO set LABEL_TOTAL_GERAL_FONT_COLOR = ?", {cor});
        TFCaixa& caixa = Inicia();
        caixa.MostraStatus("CAIXA ABERTO");
        for (QLabel* l : {caixa.Label1, caixa.labelMensagens}) {
            SCOPED_TRACE(l->objectName().toStdString());
            l->ensurePolished();
            const QColor texto = l->palette().color(l->foregroundRole());
            const QColor fundo = CorPredominante(caixa, AreaDoTexto(l));
            EXPECT_GE(RazaoDeContraste(texto, fundo), kContrasteMinimo);
        }
        // On the light form the configured colour is taken.
        caixa.labelTotalGeral->ensurePolished();
        EXPECT_EQ(caixa.labelTotalGeral->palette().color(QPalette::WindowText), StringToColor(cor));
    }
}

PDV_TESTE_NOS_BANCOS(CaixaResolucao);

}  // namespace

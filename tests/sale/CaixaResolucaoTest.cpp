// The sale screen laid out at the resolutions of the shops' screens: the window takes
// the size of its resolution row, every F-key caption fits its cell whole, and no two
// visible texts overlap. A picture of each is kept under the build folder.
#include "CaixaTeste.h"

#include "Ambiente.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
    }
}

PDV_TESTE_NOS_BANCOS(CaixaResolucao);

}  // namespace

// The formatting-tag engine: finding tags, plain and block translation, unknown and
// unclosed tags, IgnorarTags, tag names and the tag list.
#include "ZIVoTagProcessor.h"

#include <gtest/gtest.h>

namespace {

// An engine with "<n>", "</n>" (plain) and "<ce>" (block); plain tags become "[N]"/"[/N]"
// and a block "{tag|content}", so every translation shows in the result.
struct Motor {
    TZIVoTagProcessor P;
    QList<QByteArray> Blocos;  // what the block handler received: tag, then content

    Motor()
    {
        P.AddTags({"<n>", "</n>"}, {"Liga Negrito", "Desliga Negrito"}, false);
        P.AddTags({"<ce>"}, {"Texto Centralizado"}, true);
        P.OnTraduzirTag = [](const QByteArray& Tag, QByteArray& Traduzida) {
            Traduzida = Tag == "<n>" ? "[N]" : Tag == "</n>" ? "[/N]" : "";
        };
        P.OnTraduzirTagBloco = [this](const QByteArray& Tag, const QByteArray& Conteudo, QByteArray& Traduzido) {
            Blocos << Tag << Conteudo;
            Traduzido = '{' + Tag + '|' + Conteudo + '}';
        };
    }
};

TEST(ZIVoTagProcessor, Decodificacao)
{
    struct Caso {
        const char* Texto;
        bool Ignorar;
        const char* Esperado;
    };
    const Caso casos[] = {
        {"<N>x</N>", false, "[N]x[/N]"},                   // tags matched in lower case
        {"a<b c <n>d", false, "a<b c [N]d"},               // the stray "<" is skipped
        {"x > y", false, "x > y"},                         // no tag at all
        {"<ce>abc", false, "abc"},                         // an unclosed block loses its opening tag
        {"<ce>abc</CE>!", false, "{<ce>|abc}!"},           // the closing tag in any case
        {"<ce><n>T</n></ce>", false, "{<ce>|[N]T[/N]}"},   // the content translated first
        {"<n>T</n>", true, "T"},                           // plain tags vanish
        {"<ce><n>T</n></ce>", true, "<n>T</n>"},           // blocks keep their bare content
        {"<xyz>a<XyZ>", false, "<xyz>a<XyZ>"},             // unknown tags stay as written
        {"<n><n>", false, "[N][N]"},
        {"", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto);
        Motor m;
        m.P.SetIgnorarTags(c.Ignorar);
        EXPECT_EQ(m.P.DecodificarTagsFormatacao(c.Texto), QByteArray(c.Esperado));
    }
}

TEST(ZIVoTagProcessor, BlocoRecebeConteudoTraduzidoETraducaoNaoEhReprocessada)
{
    Motor m;
    EXPECT_EQ(m.P.DecodificarTagsFormatacao("<ce><n>T</n></ce>"), QByteArray("{<ce>|[N]T[/N]}"));
    EXPECT_EQ(m.Blocos, (QList<QByteArray>{"<ce>", "[N]T[/N]"}));

    // A translation holding its own tag is not scanned again (that would never end).
    m.P.OnTraduzirTag = [](const QByteArray& Tag, QByteArray& Traduzida) {
        if (Tag == "<n>")
            Traduzida = "<n>!";
    };
    EXPECT_EQ(m.P.DecodificarTagsFormatacao("<n>a</n>"), QByteArray("<n>!a"));

    // Without a block handler the raw content is the block's translation.
    m.P.OnTraduzirTagBloco = nullptr;
    EXPECT_EQ(m.P.DecodificarTagsFormatacao("<ce><n>x</ce>"), QByteArray("<n>x"));
    EXPECT_EQ(m.P.TraduzirTagBloco("<ignorar_tags>", "<n>"), QByteArray("<n>"));

    m.P.SetTraduzirTags(false);
    EXPECT_EQ(m.P.DecodificarTagsFormatacao("<N>x<ce>"), QByteArray("<N>x<ce>"));
    m.P.OnTraduzirTag = nullptr;
    m.P.SetTraduzirTags(true);
    EXPECT_EQ(m.P.DecodificarTagsFormatacao("<n>x</n>"), QByteArray("x"));
}

TEST(ZIVoTagProcessor, NomesSequenciaBuscaELista)
{
    struct Caso {
        const char* Escrito;
        const char* Nome;
    };
    const Caso casos[] = {{" E ", "<e>"}, {"n>", "<n>"}, {"</FN>", "</fn>"}, {"<ce", "<ce>"}};
    for (const Caso& c : casos) {
        TZIVoTag t;
        t.SetNome(QString::fromLatin1(c.Escrito));
        EXPECT_EQ(t.Nome(), QString::fromLatin1(c.Nome)) << c.Escrito;
        EXPECT_EQ(t.Tamanho(), int(strlen(c.Nome)));
    }

    Motor m;
    EXPECT_EQ(m.P.Tags()->Count(), 3);
    EXPECT_EQ(m.P.Tags()->Objects(2)->Sequencia(), 3);
    EXPECT_EQ(m.P.Tags()->AcharTag(QStringLiteral("<CE>")), m.P.Tags()->Objects(2));
    EXPECT_EQ(m.P.Tags()->AcharTag(QStringLiteral("ce")), nullptr);

    QStringList lista{QStringLiteral("lixo")};
    m.P.RetornarTags(lista, true);
    EXPECT_EQ(lista, (QStringList{"<n> - Liga Negrito", "</n> - Desliga Negrito", "<ce> - Bloco - Texto Centralizado"}));
    m.P.RetornarTags(lista, false);
    EXPECT_EQ(lista, (QStringList{"<n>", "</n>", "<ce>"}));

    // A missing help text is empty.
    m.P.AddTags({"<a>", "<b>"}, {"A"}, false);
    EXPECT_EQ(m.P.Tags()->Objects(4)->Ajuda(), QString());
}

}  // namespace

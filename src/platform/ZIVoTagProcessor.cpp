/*
 * Finds formatting tags in a byte text and replaces them with what the owner's handlers supply.
 * DecodificarTagsFormatacao walks the text from tag to tag, looks each up in the table and hands
 * it to TraduzirTag or, with its content, to TraduzirTagBloco. The latter calls
 * DecodificarTagsFormatacao again on the content, so nested blocks are translated from the inside
 * out. The table has to be filled through AddTags or Tags first, since unknown tags are left as
 * they stand.
 */
#include "ZIVoTagProcessor.h"

#include "Textos.h"

void TZIVoTag::SetNome(const QString& Valor)
{
    QString nome = Trim(Valor).toLower();
    if (!nome.startsWith(u'<'))
        nome.prepend(u'<');
    if (!Valor.endsWith(u'>'))
        nome.append(u'>');
    fpNome = nome;
}

TZIVoTag* TZIVoTags::New()
{
    auto* tag = new TZIVoTag;
    Add(tag);
    return tag;
}

int TZIVoTags::Add(TZIVoTag* Tag)
{
    fpItens.emplace_back(Tag);
    // Count already includes the new tag: the first gets Sequencia 1 and index 0.
    Tag->SetSequencia(Count());
    return Count() - 1;
}

TZIVoTag* TZIVoTags::AcharTag(const QString& NomeTag) const
{
    // Only the sought name is lower-cased, as SetNome stores names that way. With duplicate names
    // the earliest added wins.
    const QString procurada = NomeTag.toLower();
    for (const auto& tag : fpItens)
        if (tag->Nome() == procurada)
            return tag.get();
    return nullptr;
}

void TZIVoTagProcessor::AddTags(const QStringList& ArrayTags, const QStringList& ArrayHelpTags, bool TagEhBloco)
{
    for (qsizetype i = 0; i < ArrayTags.size(); ++i) {
        TZIVoTag* tag = fpTags.New();
        tag->SetNome(ArrayTags[i]);
        tag->SetAjuda(ArrayHelpTags.value(i));
        tag->SetEhBloco(TagEhBloco);
    }
}

namespace {
// The next tag of Texto from Inicio: its position (-1 when none) and, in Tag, its text
// lower-cased. A tag begins at the last "<" before the first ">" that follows a "<".
qsizetype ProximaTag(const QByteArray& Texto, qsizetype Inicio, QByteArray& Tag)
{
    const qsizetype abre = Texto.indexOf('<', Inicio);
    if (abre < 0)
        return -1;
    const qsizetype fecha = Texto.indexOf('>', abre + 1);
    if (fecha < 0)
        return -1;
    // Skips stray "<" signs: in "a < b <n>" the first is at 2 and the ">" at 8, so the tag starts
    // at 6.
    const qsizetype inicio = Texto.lastIndexOf('<', fecha);
    Tag = Texto.mid(inicio, fecha - inicio + 1).toLower();
    return inicio;
}
}  // namespace

QByteArray TZIVoTagProcessor::DecodificarTagsFormatacao(const QByteArray& AString)
{
    QByteArray resultado = AString;
    if (!fpTraduzirTags)
        return resultado;

    QByteArray tag;
    qsizetype p = ProximaTag(resultado, 0, tag);
    while (p >= 0) {
        const qsizetype l = tag.size();
        qsizetype fim = p + l;  // end of the matched text
        qsizetype seguinte = fim;
        if (const TZIVoTag* conhecida = fpTags.AcharTag(QString::fromLatin1(tag))) {
            QByteArray troca;
            if (conhecida->EhBloco()) {
                const QByteArray fechamento = "</" + tag.mid(1);
                // Lower-casing keeps the length, so q is valid in resultado as well. The first
                // closing tag after the opening one ends the block.
                const qsizetype q = resultado.toLower().indexOf(fechamento, p + l);
                if (q >= 0) {
                    troca = TraduzirTagBloco(tag, resultado.mid(p + l, q - (p + l)));
                    fim = q + fechamento.size();
                }
            } else
                troca = TraduzirTag(tag);
            // For "x<n>y" with a two-byte translation, p is 1 and fim 4; after the replacement
            // seguinte is 3, the position of "y". An unclosed block leaves troca empty and fim
            // just past its opening tag, so only that tag is removed.
            if (troca != resultado.mid(p, fim - p)) {
                resultado.replace(p, fim - p, troca);
                seguinte = p + troca.size();
            } else
                seguinte = fim;
        }
        p = ProximaTag(resultado, seguinte, tag);
    }
    return resultado;
}

QByteArray TZIVoTagProcessor::TraduzirTag(const QByteArray& ATag)
{
    QByteArray traduzida;
    if (ATag.isEmpty() || fpIgnorarTags || !OnTraduzirTag)
        return traduzida;
    OnTraduzirTag(ATag, traduzida);
    return traduzida;
}

QByteArray TZIVoTagProcessor::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco)
{
    // Returning before the content is decoded keeps the inner tags as literal text; the caller
    // still drops the enclosing pair.
    if (ATag.isEmpty() || fpIgnorarTags || ATag == "<ignorar_tags>")
        return ConteudoBloco;
    // Runs even without a block handler, so the handlers of inner tags are called although the raw
    // content is then returned.
    const QByteArray decodificado = DecodificarTagsFormatacao(ConteudoBloco);
    QByteArray traduzido = ConteudoBloco;
    if (OnTraduzirTagBloco)
        OnTraduzirTagBloco(ATag, decodificado, traduzido);
    return traduzido;
}

void TZIVoTagProcessor::RetornarTags(QStringList& AStringList, bool IncluiAjuda) const
{
    AStringList.clear();
    for (int i = 0; i < fpTags.Count(); ++i) {
        const TZIVoTag* tag = fpTags[i];
        QString linha = tag->Nome();
        if (IncluiAjuda) {
            if (tag->EhBloco())
                linha += QStringLiteral(" - Bloco");
            // Added even when the help is empty, so such a line ends in " - ".
            linha += QStringLiteral(" - ") + tag->Ajuda();
        }
        AStringList << linha;
    }
}

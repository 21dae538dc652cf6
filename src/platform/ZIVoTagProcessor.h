#pragma once

// Formatting tags in printed texts: "<n>" and "</n>" turn bold on and off, "<ce>" ...
// "</ce>" centre their block, "<ean13>" ... "</ean13>" print a bar code, and so on. The
// engine finds the tags of a byte text (in a printer's code page), looks each one up in
// a table of known tags and asks its owner, through two events, to translate each plain
// tag, or each block with its content, into the printer's control bytes. Unknown tags
// stay in the text as they are. The fiscal printer and the receipt printers each fill
// a table of their own.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One known tag.
class TZIVoTag {
public:
    // The tag in lower case with its angle brackets ("<n>", "</n>", "<ean13>"). Writing
    // trims and lower-cases the value, puts a "<" in front when the result does not begin
    // with one, and appends a ">" when the value as written does not end with one
    // (" E " is stored as "<e>", "n>" as "<n>").
    QString Nome() const { return fpNome; }
    void SetNome(const QString& Valor);
    // Help text shown in tag lists.
    QString Ajuda() const { return fpAjuda; }
    void SetAjuda(const QString& Valor) { fpAjuda = Valor; }
    // A block tag has an opening and a closing form and translates its content as a whole.
    bool EhBloco() const { return fpEhBloco; }
    void SetEhBloco(bool Valor) { fpEhBloco = Valor; }
    // Position in the table, from 1; set when the tag is added.
    int Sequencia() const { return fpSequencia; }
    void SetSequencia(int Valor) { fpSequencia = Valor; }
    // The length of Nome.
    int Tamanho() const { return int(fpNome.size()); }

private:
    QString fpNome;
    QString fpAjuda;
    bool fpEhBloco = false;
    int fpSequencia = 0;
};

// The table of known tags: an owning list in insertion order.
class TZIVoTags {
public:
    int Count() const { return int(fpItens.size()); }
    TZIVoTag* Objects(int Index) const { return fpItens.at(size_t(Index)).get(); }
    TZIVoTag* operator[](int Index) const { return Objects(Index); }
    // A new tag, added (see Add) and returned.
    TZIVoTag* New();
    // Appends Tag (taken over) and sets its Sequencia to the new count; its index.
    int Add(TZIVoTag* Tag);
    // The first tag whose Nome equals NomeTag lower-cased, exactly; null when none.
    TZIVoTag* AcharTag(const QString& NomeTag) const;
    void Clear() { fpItens.clear(); }

private:
    std::vector<std::unique_ptr<TZIVoTag>> fpItens;
};

// The engine.
class TZIVoTagProcessor {
public:
    TZIVoTags* Tags() { return &fpTags; }
    const TZIVoTags* Tags() const { return &fpTags; }
    // False: texts are returned unchanged. True by default.
    bool TraduzirTags() const { return fpTraduzirTags; }
    void SetTraduzirTags(bool Valor) { fpTraduzirTags = Valor; }
    // True: plain tags translate to nothing (they vanish) and blocks keep their content
    // untranslated. False by default.
    bool IgnorarTags() const { return fpIgnorarTags; }
    void SetIgnorarTags(bool Valor) { fpIgnorarTags = Valor; }

    // Translates a plain tag (lower case, with its brackets); TagTraduzida comes in empty.
    std::function<void(const QByteArray& ATag, QByteArray& TagTraduzida)> OnTraduzirTag;
    // Translates a block: ATag its opening tag, ConteudoBloco its content with the tags
    // inside already translated; BlocoTraduzido comes in as the raw content.
    std::function<void(const QByteArray& ATag, const QByteArray& ConteudoBloco, QByteArray& BlocoTraduzido)>
        OnTraduzirTagBloco;

    // For each name of ArrayTags in order, a new tag with that name, the help text of the
    // same position in ArrayHelpTags (empty when there is none) and EhBloco = TagEhBloco.
    void AddTags(const QStringList& ArrayTags, const QStringList& ArrayHelpTags, bool TagEhBloco);

    // The whole text with its tags translated. A tag begins at the last "<" before the
    // first ">" that follows a "<"; it is looked up in lower case. A plain tag is replaced
    // by TraduzirTag; a block tag, with its content up to its closing tag ("</" and the tag
    // without its "<", sought in any letter case), by TraduzirTagBloco; a block tag never
    // closed vanishes and its text stays; an unknown tag stays as written. The search goes
    // on after each replacement, so a translation is never scanned again.
    QByteArray DecodificarTagsFormatacao(const QByteArray& AString);
    // Empty when ATag is empty, with IgnorarTags or without OnTraduzirTag; else the
    // handler's translation.
    QByteArray TraduzirTag(const QByteArray& ATag);
    // ConteudoBloco unchanged when ATag is empty, with IgnorarTags or for "<ignorar_tags>";
    // else the content is decoded first and handed to OnTraduzirTagBloco, whose
    // translation is the result; without a handler the raw content.
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco);
    // Clears AStringList and adds one line per tag in table order: the name alone, or with
    // IncluiAjuda the name, " - Bloco" for a block tag, " - " and the help text
    // ("<ce> - Bloco - Texto Centralizado").
    void RetornarTags(QStringList& AStringList, bool IncluiAjuda) const;

private:
    TZIVoTags fpTags;
    bool fpTraduzirTags = true;
    bool fpIgnorarTags = false;
};

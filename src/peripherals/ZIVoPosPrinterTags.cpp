// The receipt printer's tag language: the table of tags and the translation of each
// tag, or block, into the bytes of the command set in use.

#include "ZIVoImage.h"
#include "ZIVoPosPrinter.h"
#include "ZIVoTagProcessor.h"

#include <QBuffer>

namespace {

// One row of the tag language. Nome is the literal tag text, brackets included, Bloco says whether
// the tag encloses content, and Ajuda is the help text. The translators compare against the same
// spelling, so a change to Nome has to be made there too.
struct TTagDef {
    const char* Nome;
    bool Bloco;
    const char* Ajuda;
};

// Registering a tag here does not give it any bytes. A single tag also needs a branch in
// TraduzirTag or a row in kTagsFonte, and a block needs a branch in TraduzirBlocoComponente.
// Without one the tag yields nothing and the block yields its content unchanged. A slash does not
// always mean a closing tag: /ce switches centring on for what follows, while the ce block pads
// its own content to the line width.
const TTagDef kTags[] = {
    {"<e>", false, "Liga Expandido"},
    {"</e>", false, "Desliga Expandido"},
    {"<a>", false, "Liga Altura Dupla"},
    {"</a>", false, "Desliga Altura Dupla"},
    {"<n>", false, "Liga Negrito"},
    {"</n>", false, "Desliga Negrito"},
    {"<s>", false, "Liga Sublinhado"},
    {"</s>", false, "Desliga Sublinhado"},
    {"<c>", false, "Liga Condensado"},
    {"</c>", false, "Desliga Condensado"},
    {"<i>", false, "Liga Italico"},
    {"</i>", false, "Desliga Italico"},
    {"</fn>", false, "Fonte Normal"},
    {"</fa>", false, "Liga Fonte Tipo A (normal)"},
    {"</fb>", false, "Liga Fonte Tipo B (condensada)"},
    {"<in>", false, "Liga Fonte Invertida (Fundo Preto)"},
    {"</in>", false, "Desliga Fonte Invertida"},
    {"</ae>", false, "Liga Alinhamento a Esquerda"},
    {"</ce>", false, "Liga Alinhamento ao Centro"},
    {"</ad>", false, "Liga Alinhamento a Direita"},
    {"</linha_simples>", false, "Imprime Linha Simples"},
    {"</linha_dupla>", false, "Imprime Linha Dupla"},
    {"</pular_linhas>", false, "Pula N Linhas de acordo com propriedade do componente"},
    {"</logo>", false, "Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)"},
    {"</corte>", false, "Efetua Corte, conforme configuração de \"TipoCorte\""},
    {"</corte_parcial>", false, "Efetua Corte Parcial no Papel (não disponivel em alguns modelos)"},
    {"</corte_total>", false, "Efetua Corte Total no papel"},
    {"</abre_gaveta>", false, "Aciona a abertura da Gaveta de Dinheiro"},
    {"</beep>", false, "Emite um Beep na Impressora (não disponivel em alguns modelos)"},
    {"</zera>", false, "Reseta as configurações de Fonte Alinhamento.<LF>Ajusta Página de Código e Espaço entre Linhas"},
    {"</lf>", false, "Pula para a própxima linha"},
    {"</cr>", false, "Retorna para o Inicio da Linha"},
    {"</reset>", false, "Reseta as configurações de Fonte Alinhamento"},
    {"<ad>", true, "Texto Alinhado a Direita"},
    {"<ae>", true, "Texto Alinhado a Esquerda"},
    {"<ce>", true, "Texto Centralizado"},
    {"<ean8>", true, "Cod.Barras EAN8 - 7 numeros e 1 dig.verificador"},
    {"<ean13>", true, "Cod.Barras EAN13 - 12 numeros e 1 dig.verificador"},
    {"<std>", true, "Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre"},
    {"<inter>", true, "Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR"},
    {"<code11>", true, "Cod.Barras Code11 - apenas números, tamanho livre"},
    {"<code39>", true, "Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre"},
    {"<code93>", true, "Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre"},
    {"<code128>", true, "Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre"},
    {"<upca>", true, "Cod.Barras UPCA - 11 numeros e 1 dig.verificador"},
    {"<upce>", true, "Cod.Barras UPCE - 11 numeros e 1 dig.verificador"},
    {"<codabar>", true, "Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre"},
    {"<msi>", true, "Cod.Barra MSI - Apenas números, 1 dígito verificador"},
    {"<code128a>", true, "Cod.Barras Code128 - Subtipo A"},
    {"<code128b>", true, "Cod.Barras Code128 - Subtipo B (padrão) = <code128>"},
    {"<code128c>", true, "Cod.Barras Code128 - Subtipo C (informar valores em BCD)"},
    {"<qrcode>", true, "Cod.Barras QrCode"},
    {"<abre_gaveta>", true, "Abertura de Gaveta Específica (1 ou 2)"},
    {"<barra_mostrar>", true, "Configura se deve exibir conteudo abaixo do Cod.Barras: 0-NAO; 1-SIM"},
    {"<barra_largura>", true, "Configura a Largura das Barras do Cod.Barras: 0 a 5. (0=default)"},
    {"<barra_altura>", true, "Configura a Altura do Cod.Barras: 0 a 255. (0=default)"},
    {"<qrcode>", true, "Imprime QRCode de acordo com \"ConfigQRCode\""},
    {"<qrcode_tipo>", true, "Configura o Tipo de QRCode: 1,2"},
    {"<qrcode_largura>", true, "Configura a Largura do QRCode: 1 a 16"},
    {"<qrcode_error>", true, "Configura o Error Level do QRCode: 0 a 3"},
    {"<bmp>", true,
     "Imprime Imagem BMP monocromática. Conteúdo pode ser: Path da Imagem, Stream em Base64 ou AscII Art (0 e 1)"},
    {"<mp>", false, "Liga Modo de Impressão em Página (em memória)"},
    {"</mp>", false, "Desliga Modo de Impressão Página (em memória)"},
    {"</mp_imprimir>", false, "Comanda a Impressão da Página na memória"},
    {"<mp_direcao>", true,
     "Direção Texto no Modo Página: 0-Esquerda/Direta, 1-Topo/Baixo, 2-Direita/Esquerda, 3-Baixo/Topo"},
    {"<mp_esquerda>", true, "Posição Inicial Horizontal Modo Página (Esquerda)"},
    {"<mp_topo>", true, "Posição Inicial Vertical Modo Página (Topo)"},
    {"<mp_largura>", true, "Largura da Região no Modo Página"},
    {"<mp_altura>", true, "Altura da Região no Modo Página"},
    {"<mp_espaco>", true, "Espaço entre Linhas na Região no Modo Página"},
    {"</mp_configurar>", false, "Envia a configuração de Coordenadas da Região e direção do Modo Página"},
    {"<logo_imprimir>", true, "Configura a Impressão ou não do Logo Tipo: 0-NÃO, 1-SIM (default = 1)"},
    {"<logo_kc1>", true, "Configura a posição KC1 do Logo a ser impresso. Ex: 0=48"},
    {"<logo_kc2>", true, "Configura a posição KC2 do Logo a ser impresso. Ex: 1=49"},
    {"<logo_fatorx>", true, "Configura o aumento Horizonal do Logo, de 1 a 4"},
    {"<logo_fatory>", true, "Configura o aumento Vertical do Logo, de 1 a 4"},
    {"<ignorar_tags>", true, "Ignora todas as Tags contidas no Bloco"},
};

// Ties a tag to the character style it changes and to the direction of the change, so that one
// loop in TraduzirTag serves all the style tags.
struct TTagFonte {
    const char* Nome;
    TZIVoPosTipoFonte Fonte;
    bool Ligar;
};

// Font A has no style of its own: /fa is the switching off of ftFonteB, just as /fb is its
// switching on. Each tag listed here also has its row in kTags.
const TTagFonte kTagsFonte[] = {
    {"<e>", ftExpandido, true},    {"</e>", ftExpandido, false},  {"<a>", ftAlturaDupla, true},
    {"</a>", ftAlturaDupla, false}, {"<n>", ftNegrito, true},      {"</n>", ftNegrito, false},
    {"<s>", ftSublinhado, true},   {"</s>", ftSublinhado, false}, {"<c>", ftCondensado, true},
    {"</c>", ftCondensado, false}, {"<i>", ftItalico, true},      {"</i>", ftItalico, false},
    {"<in>", ftInvertido, true},   {"</in>", ftInvertido, false}, {"</fb>", ftFonteB, true},
    {"</fa>", ftFonteB, false},
};

// Tags whose content goes to ComandoCodBarras. A tag added here passes through LimpaCodBarras as
// well, which returns the content as it came when it has no rule for the tag; that is the case of
// code128, code128a and code128b.
const char* const kTagsBarras[] = {"<ean8>",  "<ean13>",   "<std>",   "<inter>",    "<code11>",
                                   "<code39>", "<code93>", "<code128>", "<upca>",  "<upce>",
                                   "<codabar>", "<msi>",   "<code128a>", "<code128b>", "<code128c>"};

// Drops everything but the ASCII digits and keeps their order: "12.345-6" gives "123456". Text
// without digits gives an empty result.
QByteArray SoDigitos(const QByteArray& Texto)
{
    QByteArray r;
    for (const char c : Texto)
        if (c >= '0' && c <= '9')
            r += c;
    return r;
}

// Digits padded with zeros on the left, or cut, to Tamanho.
QByteArray DigitosFixos(const QByteArray& Texto, int Tamanho)
{
    const QByteArray d = SoDigitos(Texto);
    // With Tamanho 7, "789" becomes "0000789". With Tamanho 12, a code of 13 digits keeps its
    // first 12, which drops a check digit typed at the end. Content without any digit comes out as
    // all zeros.
    return d.size() >= Tamanho ? d.left(Tamanho) : QByteArray(Tamanho - d.size(), '0') + d;
}

// Keeps, in order, the characters that Aceita approves. ComandoImagemBloco uses it as a test too,
// by comparing the size of the result with the size of the input.
QByteArray Filtra(const QByteArray& Texto, const std::function<bool(char)>& Aceita)
{
    QByteArray r;
    for (const char c : Texto)
        if (Aceita(c))
            r += c;
    return r;
}

// Fits the content of a barcode block to what its symbology can hold, by dropping or padding
// characters and never by raising. The tag is compared exactly, so it must arrive in lower case,
// as TraduzirTagBloco sends it.
QByteArray LimpaCodBarras(const QByteArray& Tag, const QByteArray& Codigo)
{
    // The fixed lengths of UPC-A, EAN-13 and EAN-8 are one short of the printed code because the
    // check digit is left out: 11 of 12, 12 of 13 and 7 of 8.
    if (Tag == "<upca>")
        return DigitosFixos(Codigo, 11);
    if (Tag == "<ean13>")
        return DigitosFixos(Codigo, 12);
    if (Tag == "<ean8>")
        return DigitosFixos(Codigo, 7);
    // These keep whatever number of digits was given; no length is imposed here.
    if (Tag == "<upce>" || Tag == "<code128c>" || Tag == "<std>" || Tag == "<code11>" || Tag == "<msi>")
        return SoDigitos(Codigo);
    if (Tag == "<inter>") {
        const QByteArray d = SoDigitos(Codigo);
        // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a zero in front: "123"
        // becomes "0123", while "1234" stays as it is.
        return d.size() % 2 ? '0' + d : d;
    }
    // Lower-case letters are dropped, not converted: "ab12C" leaves "12C".
    if (Tag == "<code39>")
        return Filtra(Codigo, [](char c) {
            return QByteArrayView(" $%*+-./").contains(c) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
        });
    // The cast matters where char is signed: a byte above 127 would be negative there and would
    // pass the comparison without it.
    if (Tag == "<code93>")
        return Filtra(Codigo, [](char c) { return quint8(c) <= 127; });
    if (Tag == "<codabar>")
        return Filtra(Codigo, [](char c) {
            // In ASCII the range from "-" to ":" covers the hyphen, the full stop, the slash, the
            // ten digits and the colon, so the digits need no test of their own.
            return c == '$' || c == '+' || (c >= '-' && c <= ':') || (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
        });
    return Codigo;
}

// Reads a whole decimal number with blanks around it allowed. Empty text, trailing letters or a
// value outside the range of int give Padrao: " 3 " is 3, and "3x" is Padrao. Callers mostly pass
// the current setting as Padrao, so unreadable content changes nothing.
int ComoInteiro(const QByteArray& Texto, int Padrao)
{
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    return ok ? v : Padrao;
}

// Accepts "true" and "false" in any letter case, or a whole number, where any value but 0 is true.
// Other text gives Padrao.
bool ComoBooleano(const QByteArray& Texto, bool Padrao)
{
    const QByteArray t = Texto.trimmed().toLower();
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v != 0 : Padrao;
}

// Judges only the shape of the text: a length that is a multiple of 4, the Base64 alphabet and at
// most two "=" at the end. Line breaks inside the text fail the test, and so does the full stop of
// a file name such as "logo.bmp", which is how ComandoImagemBloco comes to treat it as a file.
bool EhBase64(const QByteArray& Texto)
{
    if (Texto.isEmpty() || Texto.size() % 4 != 0)
        return false;
    qsizetype fim = Texto.size();
    int iguais = 0;
    // Stops after two "=" signs, so a third one stays in the range checked below and is refused
    // there. For "QUI=" the check covers the first three characters.
    while (fim > 0 && Texto.at(fim - 1) == '=' && iguais < 2) {
        --fim;
        ++iguais;
    }
    for (qsizetype i = 0; i < fim; ++i) {
        const char c = Texto.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    }
    return true;
}

}  // namespace

// Fills the tag processor's list from kTags, one new entry for each row and in table order.
void TZIVoPosPrinter::RegistraTags()
{
    for (const TTagDef& t : kTags) {
        TZIVoTag* tag = fTagProcessor->Tags()->New();
        tag->SetNome(QString::fromUtf8(t.Nome));
        // The help texts carry accented letters, so they are read as UTF-8.
        tag->SetAjuda(QString::fromUtf8(t.Ajuda));
        tag->SetEhBloco(t.Bloco);
    }
}

// Translates a tag that has no content. Besides returning bytes it keeps the printer object's own
// record of style, alignment, page mode and initialisation, so a new branch that changes one of
// these on the printer has to update its field too. Comparison is exact, so the tag must be
// spelled in lower case as in the table. A tag with no branch gives empty bytes.
QByteArray TZIVoPosPrinter::TraduzirTag(const QByteArray& ATag)
{
    TZIVoPosPrinterClass& conjunto = *fPosPrinterClass;
    const TZIVoPosComandos& cmd = *conjunto.Cmd();
    QByteArray r;
    bool achou = false;
    for (const TTagFonte& f : kTagsFonte)
        if (ATag == f.Nome) {
            r = conjunto.ComandoFonte(f.Fonte, f.Ligar);
            // Records the style as on or off, so that fFonteStatus follows the command just built.
            f.Ligar ? fFonteStatus.Inclui(f.Fonte) : fFonteStatus.Exclui(f.Fonte);
            achou = true;
            break;
        }
    // Left empty on purpose of the flow: the style table has already answered, and the chain below
    // must not run.
    if (achou) {
    } else if (ATag == "</fn>") {
        r = cmd.FonteNormal;
        ZeraFonte();
    } else if (ATag == "</zera>") {
        // Sends the reset followed by the initialisation command and marks the printer as
        // initialised. The /reset tag sends the reset alone, which is why it clears the same flag.
        r = cmd.Zera + conjunto.ComandoInicializa();
        fInicializada = true;
        ZeraFonte();
    } else if (ATag == "</reset>") {
        r = cmd.Zera;
        fInicializada = false;
        ZeraFonte();
    } else if (ATag == "</linha_simples>") {
        // Fills the line with one character for each column; with 48 columns that is 48 hyphens.
        // No line feed is added here.
        r = QByteArray(Colunas(), '-');
    } else if (ATag == "</linha_dupla>") {
        r = QByteArray(Colunas(), '=');
    } else if (ATag == "</pular_linhas>") {
        r = conjunto.ComandoPuloLinhas(LinhasEntreCupons);
    } else if (ATag == "</corte_parcial>" || (ATag == "</corte>" && TipoCorte == ctParcial)) {
        // The paper is fed before the cut, so the last printed lines move on first. With
        // CortaPapel off only the feed remains. This test must stay ahead of the next one, which
        // takes every /corte that is left, whatever TipoCorte says.
        r = conjunto.ComandoPuloLinhas(LinhasEntreCupons) + (CortaPapel ? cmd.CorteParcial : QByteArray());
    } else if (ATag == "</corte_total>" || ATag == "</corte>") {
        r = conjunto.ComandoPuloLinhas(LinhasEntreCupons) + (CortaPapel ? cmd.CorteTotal : QByteArray());
    } else if (ATag == "</abre_gaveta>") {
        // The tag without content opens drawer 1; the abre_gaveta block lets the text choose the
        // number.
        r = conjunto.ComandoGaveta(1);
    } else if (ATag == "</beep>") {
        r = cmd.Beep;
    } else if (ATag == "</logo>") {
        // A logo_imprimir block with 0 sets IgnorarLogo, and the tag then yields nothing.
        if (!fConfigLogo->IgnorarLogo)
            r = conjunto.ComandoLogo();
    } else if (ATag == "</lf>") {
        r = conjunto.ComandoPuloLinhas(1);
    } else if (ATag == "</cr>") {
        r = "\r";
    } else if (ATag == "</ae>") {
        r = cmd.AlinhadoEsquerda;
        // The alignment is remembered along with the command sent; the two branches below do the
        // same.
        fTipoAlinhamento = TZIVoPosTipoAlinhamento::alEsquerda;
    } else if (ATag == "</ad>") {
        r = cmd.AlinhadoDireita;
        fTipoAlinhamento = TZIVoPosTipoAlinhamento::alDireita;
    } else if (ATag == "</ce>") {
        r = cmd.AlinhadoCentro;
        fTipoAlinhamento = TZIVoPosTipoAlinhamento::alCentro;
    } else if (ATag == "<mp>") {
        r = cmd.LigaModoPagina;
        fModoPaginaLigado = true;
    } else if (ATag == "</mp>") {
        // The page is printed before page mode is left. The /mp_imprimir tag prints it as well but
        // stays in the mode, so it leaves the flag alone.
        r = cmd.ImprimePagina + cmd.DesligaModoPagina;
        fModoPaginaLigado = false;
    } else if (ATag == "</mp_imprimir>") {
        r = cmd.ImprimePagina;
    } else if (ATag == "</mp_configurar>") {
        // The mp_ blocks that set position, size, spacing and direction only store their values;
        // the bytes that configure the region are produced here, so this tag has to follow them.
        r = conjunto.ComandoConfiguraModoPagina();
    }
    GravarLog("TraduzirTag(" + ATag + ") -> " + r, true);
    return r;
}

// Gives the command set in use the first chance at the block. Getting the content back unchanged
// means it has no translation of its own, and the common one is tried.
QByteArray TZIVoPosPrinter::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco)
{
    QByteArray r = fPosPrinterClass->TraduzirTagBloco(ATag, ConteudoBloco);
    // The command set received the tag as written, while the common translation compares in lower
    // case, hence the conversion here.
    if (r == ConteudoBloco)
        r = TraduzirBlocoComponente(ATag.toLower(), ConteudoBloco);
    GravarLog("TraduzirTagBloco(" + ATag + ", " + ConteudoBloco + ") -> " + r, true);
    return r;
}

// There are three kinds of result: bytes to print, empty bytes for a block that only stores a
// setting, and the content itself for a tag without a branch, which is how ignorar_tags passes its
// text through. Settings stay in the shared configuration objects and apply to later blocks. An
// unreadable number keeps the current setting, except for mp_direcao, which falls back to 0.
QByteArray TZIVoPosPrinter::TraduzirBlocoComponente(const QByteArray& ATag, const QByteArray& Conteudo)
{
    TZIVoPosPrinterClass& conjunto = *fPosPrinterClass;
    const int colunas = Colunas();
    if (ATag == "<ae>" || ATag == "<ad>" || ATag == "<ce>") {
        // Longer content is cut to one line instead of wrapping. Width is counted in bytes, one
        // column for each.
        if (Conteudo.size() >= colunas)
            return Conteudo.left(colunas);
        const qsizetype falta = colunas - Conteudo.size();
        if (ATag == "<ae>")
            return Conteudo + QByteArray(falta, ' ');
        if (ATag == "<ad>")
            return QByteArray(falta, ' ') + Conteudo;
        // An odd remainder goes to the right: with 48 columns and 5 characters, 43 are missing, 21
        // go before the text and 22 after.
        return QByteArray(falta / 2, ' ') + Conteudo + QByteArray(falta - falta / 2, ' ');
    }
    // Content that is not a number opens drawer 1.
    if (ATag == "<abre_gaveta>")
        return conjunto.ComandoGaveta(ComoInteiro(Conteudo, 1));
    if (ATag == "<qrcode_tipo>")
        fConfigQRCode->SetTipo(ComoInteiro(Conteudo, fConfigQRCode->Tipo()));
    else if (ATag == "<qrcode_largura>")
        fConfigQRCode->SetLarguraModulo(ComoInteiro(Conteudo, fConfigQRCode->LarguraModulo()));
    else if (ATag == "<qrcode_error>")
        fConfigQRCode->SetErrorLevel(ComoInteiro(Conteudo, fConfigQRCode->ErrorLevel()));
    else if (ATag == "<qrcode>")
        return conjunto.ComandoQrCode(Conteudo);
    else if (ATag == "<bmp>")
        return ComandoImagemBloco(Conteudo);
    else if (ATag == "<mp_direcao>")
        fConfigModoPagina->Direcao = TZIVoPosDirecao(ComoInteiro(Conteudo, 0));
    else if (ATag == "<mp_esquerda>")
        fConfigModoPagina->Esquerda = ComoInteiro(Conteudo, fConfigModoPagina->Esquerda);
    else if (ATag == "<mp_topo>")
        fConfigModoPagina->Topo = ComoInteiro(Conteudo, fConfigModoPagina->Topo);
    else if (ATag == "<mp_altura>")
        fConfigModoPagina->Altura = ComoInteiro(Conteudo, fConfigModoPagina->Altura);
    else if (ATag == "<mp_espaco>")
        fConfigModoPagina->EspacoEntreLinhas = quint8(ComoInteiro(Conteudo, fConfigModoPagina->EspacoEntreLinhas));
    else if (ATag == "<mp_largura>")
        fConfigModoPagina->Largura = ComoInteiro(Conteudo, fConfigModoPagina->Largura);
    else if (ATag == "<barra_mostrar>")
        fConfigBarras->MostrarCodigo = ComoBooleano(Conteudo, fConfigBarras->MostrarCodigo);
    else if (ATag == "<barra_largura>")
        fConfigBarras->LarguraLinha = ComoInteiro(Conteudo, fConfigBarras->LarguraLinha);
    else if (ATag == "<barra_altura>")
        fConfigBarras->Altura = ComoInteiro(Conteudo, fConfigBarras->Altura);
    else if (ATag == "<logo_imprimir>")
        fConfigLogo->IgnorarLogo = !ComoBooleano(Conteudo, !fConfigLogo->IgnorarLogo);
    else if (ATag == "<logo_kc1>")
        fConfigLogo->KeyCode1 = quint8(ComoInteiro(Conteudo, fConfigLogo->KeyCode1));
    else if (ATag == "<logo_kc2>")
        fConfigLogo->KeyCode2 = quint8(ComoInteiro(Conteudo, fConfigLogo->KeyCode2));
    else if (ATag == "<logo_fatorx>")
        fConfigLogo->FatorX = quint8(ComoInteiro(Conteudo, fConfigLogo->FatorX));
    else if (ATag == "<logo_fatory>")
        fConfigLogo->FatorY = quint8(ComoInteiro(Conteudo, fConfigLogo->FatorY));
    else if (std::find_if(std::begin(kTagsBarras), std::end(kTagsBarras), [&ATag](const char* t) { return ATag == t; }) !=
             std::end(kTagsBarras))
        return conjunto.ComandoCodBarras(QString::fromLatin1(ATag), LimpaCodBarras(ATag, Conteudo).left(255));
    else
        return Conteudo;
    // Reached by the branches that stored a setting; they leave nothing on the paper.
    return QByteArray();
}

// The picture of a <bmp> block: ASCII art, a BMP in Base64 or a picture file name.
QByteArray TZIVoPosPrinter::ComandoImagemBloco(const QByteArray& Conteudo)
{
    const QByteArray c = Conteudo.trimmed();
    if (c.isEmpty())
        return QByteArray();
    // Art is recognised by ten leading characters that are all 0 or 1. A line break among them
    // fails the test, so the first row needs at least ten columns. This comes before the Base64
    // test because both digits belong to that alphabet too, and a single row of 12 would pass it.
    const QByteArray inicio = c.left(10);
    if (inicio.size() == 10 && Filtra(inicio, [](char x) { return x == '0' || x == '1'; }).size() == 10) {
        QStringList linhas;
        for (QByteArray l : c.split('\n')) {
            // Removes the carriage return that splitting CR LF text on the line feed leaves
            // behind.
            l.replace('\r', QByteArray());
            linhas << QString::fromLatin1(l.trimmed());
        }
        int largura = 0, altura = 0;
        QByteArray raster;
        AscIIParaRasterStr(linhas, largura, altura, raster);
        // Art that gives no raster or no size prints nothing.
        if (raster.isEmpty() || largura <= 0 || altura <= 0)
            return QByteArray();
        return fPosPrinterClass->ComandoImprimirImagemRasterStr(raster, largura, altura);
    }
    if (EhBase64(c)) {
        QBuffer stream;
        // The data must be set before the buffer is opened, because QBuffer ignores setData while
        // it is open.
        stream.setData(QByteArray::fromBase64(c));
        stream.open(QIODevice::ReadOnly);
        return fPosPrinterClass->ComandoImprimirImagemStream(stream);
    }
    // Whatever is neither art nor Base64 is taken as the name of a picture file.
    return fPosPrinterClass->ComandoImprimirImagemArquivo(QString::fromLatin1(c));
}

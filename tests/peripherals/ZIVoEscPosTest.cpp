// The tag language and the command sets of the printer families, compared byte for
// byte on a file port, and read back by an independent ESC/POS decoder (python3) and,
// for QR codes, by zbarimg.

#include "Ambiente.h"
#include "DecodificadorEscPos.h"
#include "ImpressaoQt.h"
#include "DispositivoFalso.h"
#include "ZIVoEscDaruma.h"
#include "ZIVoPosPrinter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString Pasta() { return TesteAmbiente::PastaTemporaria(); }

// What the component sends for Texto on a file port, the initialisation already done.
QByteArray Imprime(TZIVoPosPrinterModelo Modelo, const QString& Texto,
                   const std::function<void(TZIVoPosPrinter&)>& Prepara = {}, TZIVoPosPrinter* Impressora = nullptr)
{
    // The same file is used by each call, so it is deleted first to keep earlier output out of the
    // result.
    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("escpos.prn"));
    TesteAmbiente::Apaga(arquivo);
    TZIVoPosPrinter local;
    // Without Impressora a fresh component is used and its settings die with the call. Passing one
    // lets a test look at it afterwards or print again with the settings that earlier text left in
    // it.
    TZIVoPosPrinter& p = Impressora ? *Impressora : local;
    p.SetModelo(Modelo);
    p.SetPorta(QStringLiteral("FILE:") + arquivo);
    // Runs after the model and port are set and before activation, so it can change settings
    // without SetModelo overriding them.
    if (Prepara)
        Prepara(p);
    p.Ativar();
    // Marks the initialisation as already sent, so the file holds only the bytes that the text
    // itself produces. It has to come after Ativar and before the first print.
    p.SetInicializada(true);
    p.Imprimir(Texto);
    p.Desativar();
    // Read only after Desativar, when the port has been closed and the output is complete.
    return TesteAmbiente::LeArquivo(arquivo);
}

// fromHex skips the blanks between the pairs, so the tables can group the bytes.
QByteArray H(const char* Hex) { return QByteArray::fromHex(Hex); }

TEST(ZIVoEscPosTags, ListaDeTags)
{
    TZIVoPosPrinter p;
    QStringList linhas;
    p.RetornarTags(linhas, true);
    // The fixed indexes pin the order of the list as well as its texts: a tag added or moved
    // shifts the later entries. <qrcode> is listed twice, at 51 and 56, with different
    // descriptions.
    ASSERT_EQ(linhas.size(), 77);
    EXPECT_EQ(linhas[0], QStringLiteral("<e> - Liga Expandido"));
    EXPECT_EQ(linhas[30], QStringLiteral("</lf> - Pula para a própxima linha"));
    EXPECT_EQ(linhas[33], QStringLiteral("<ad> - Bloco - Texto Alinhado a Direita"));
    EXPECT_EQ(linhas[47], QStringLiteral("<msi> - Bloco - Cod.Barra MSI - Apenas números, 1 dígito verificador"));
    EXPECT_EQ(linhas[51], QStringLiteral("<qrcode> - Bloco - Cod.Barras QrCode"));
    EXPECT_EQ(linhas[56], QStringLiteral("<qrcode> - Bloco - Imprime QRCode de acordo com \"ConfigQRCode\""));
    EXPECT_EQ(linhas[61], QStringLiteral("<mp> - Liga Modo de Impressão em Página (em memória)"));
    EXPECT_EQ(linhas[76], QStringLiteral("<ignorar_tags> - Bloco - Ignora todas as Tags contidas no Bloco"));
    p.RetornarTags(linhas, false);
    // The second call replaces the list and does not append to it: index 33 is now the bare tag.
    EXPECT_EQ(linhas[33], QStringLiteral("<ad>"));

}

// ImprimirTags fills the buffer and prints it on its own.
TEST(ZIVoEscPosTags, ImprimirTags)
{
    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("tags.prn"));
    TesteAmbiente::Apaga(arquivo);
    TZIVoPosPrinter p;
    p.SetModelo(ppEscPosEpson);
    p.SetPorta(QStringLiteral("FILE:") + arquivo);
    p.Ativar();
    p.ImprimirTags();
    p.Desativar();
    const QByteArray bytes = TesteAmbiente::LeArquivo(arquivo);
    const QByteArray inicio = H("1B 40 1B 32 1B 74 02 1B 21 01 0A 3C 65 3E");  // </zera><c>, LF, "<e>"
    EXPECT_EQ(bytes.left(inicio.size()), inicio);
    // each buffer line ends in a line feed: the closing ignore tag, the feed and cut
    EXPECT_TRUE(bytes.endsWith("Bloco\n\n" + QByteArray(" \n").repeated(21) + H("1D 56 00 0A")));
}

// The tag table on the Epson set, byte for byte.
TEST(ZIVoEscPosTags, TabelaEpson)
{
    // Centring works on 48 columns in the normal font: "abc" leaves 45, split into 22 before and
    // 23 after, the odd one to the right. Condensed has 64 columns, so 61 are split into 30 and
    // 31. For the right-aligned bold A the padding is 41, because the six command bytes are
    // counted with the letter: 48 - 7.
    const QByteArray b22(22, ' '), b23(23, ' ');
    // The font byte after 1B 21 accumulates: <c> gives 01, <e> adds 20 for 21, <a> adds 10 for 31
    // and <s> adds 80 for B1, until </fn> returns it to 00. Expanded print halves the columns, so
    // the double line after <e> has 24 signs where the simple one has 48. Page-mode measures go
    // low byte first, so a width of 300 is sent as 2C 01.
    struct Caso {
        const char* Nome;
        QString Texto;
        // Bar code data is adjusted before it is sent. EAN13 always sends 12 digits: "12" is
        // filled with zeros on the left, and a thirteenth digit is dropped. Interleaved needs an
        // even count, so 12345 becomes 012345. Code 39 drops the lower-case letters, leaving
        // "-12$". A bar width of 9 is held at 4. Code 128 gets the prefix {B unless the text
        // brings its own, and the length byte counts that prefix: 2 + 3 = 5.
        QByteArray Bytes;
        // Code 128 C packs two digits into a byte: 12345 is completed to 012345 and sent as the
        // values 1, 23 and 45, which are 01 17 2D. Where this function is empty, the defaults
        // apply, such as 21 feed lines before a cut.
        std::function<void(TZIVoPosPrinter&)> Prepara;
    } casos[] = {
        {"negrito", QStringLiteral("<N>x</N>"), H("1B 21 08") + "x" + H("1B 21 00"), {}},
        {"desconhecida", QStringLiteral("<xyz>"), "<xyz>", {}},
        {"centro sem fim", QStringLiteral("<ce>abc"), "abc", {}},
        {"centro", QStringLiteral("<ce>abc</ce>"), b22 + "abc" + b23, {}},
        {"centro condensado", QStringLiteral("<c><ce>abc</ce>"), H("1B 21 01") + QByteArray(30, ' ') + "abc" + QByteArray(31, ' '), {}},
        {"direita com negrito", QStringLiteral("<ad><n>A</n></ad>"), QByteArray(41, ' ') + H("1B 21 08") + "A" + H("1B 21 00"), {}},
        {"esquerda cortada", QStringLiteral("<ae>") + QString(50, u'x') + QStringLiteral("</ae>"), QByteArray(48, 'x'), {}},
        {"ignorar", QStringLiteral("<n>A</n><ce>B</ce>"), "AB", [](TZIVoPosPrinter& p) { p.IgnorarTags = true; }},
        {"sem traduzir", QStringLiteral("<n>A"), "<n>A", [](TZIVoPosPrinter& p) { p.TraduzirTags = false; }},
        {"bloco ignorar_tags", QStringLiteral("<ignorar_tags><n>A</ignorar_tags>"), "<n>A", {}},
        {"quebras e CR", QStringLiteral("a\r\nb</cr>"), "a\nb\r", {}},
        {"corte sem cortar", QStringLiteral("</corte>"), QByteArray(" \n").repeated(21), [](TZIVoPosPrinter& p) { p.CortaPapel = false; }},
        {"corte parcial", QStringLiteral("</corte>"), QByteArray(" \n").repeated(2) + H("1D 56 01"),
         [](TZIVoPosPrinter& p) {
             // Makes the plain </corte> send the partial cut, 1D 56 01; </corte_total> names its
             // own cut and does not need this.
             p.TipoCorte = ctParcial;
             // Each feed line is a blank and a line feed, so 2 gives two such pairs ahead of the
             // cut command.
             p.LinhasEntreCupons = 2;
         }},
        {"corte total", QStringLiteral("</corte_total>"), H("1D 56 00"), [](TZIVoPosPrinter& p) { p.LinhasEntreCupons = 0; }},
        {"linhas", QStringLiteral("</linha_simples><e></linha_dupla>"), QByteArray(48, '-') + H("1B 21 20") + QByteArray(24, '='), {}},
        {"fontes", QStringLiteral("<c><e><a><s><in><i>x</fn>"),
         H("1B 21 01 1B 21 21 1B 21 31 1B 21 B1 1D 42 01 1B 34") + "x" + H("1B 21 00"), {}},
        {"fonte B", QStringLiteral("</fb>x</fa>"), H("1B 4D 01") + "x" + H("1B 4D 00"), {}},
        {"zera e reset", QStringLiteral("</zera></reset>"), H("1B 40 1B 32 1B 74 02 1B 40"), {}},
        {"alinhamentos", QStringLiteral("</ce></ad></ae>"), H("1B 61 01 1B 61 02 1B 61 00"), {}},
        {"gaveta e beep", QStringLiteral("</abre_gaveta><abre_gaveta>2</abre_gaveta></beep>"),
         H("1B 70 00 32 C8 1B 70 01 32 C8 1B 28 41 05 00 61 64 01 32 32"), {}},
        {"pular e lf", QStringLiteral("</pular_linhas></lf>"), QByteArray(" \n").repeated(3),
         [](TZIVoPosPrinter& p) { p.LinhasEntreCupons = 2; }},
        {"logo ignorado", QStringLiteral("<logo_imprimir>0</logo_imprimir></logo>"), "", {}},
        {"modo pagina",
         QStringLiteral("<mp><mp_direcao>1</mp_direcao><mp_esquerda>10</mp_esquerda><mp_topo>2</mp_topo>"
                        "<mp_largura>300</mp_largura><mp_altura>200</mp_altura><mp_espaco>30</mp_espaco>"
                        "</mp_configurar></mp_imprimir></mp>"),
         H("1B 4C 1B 54 03 1B 33 1E 1B 57 0A 00 02 00 2C 01 C8 00 1B 0C 1B 0C 1B 53"), {}},
        {"barras", QStringLiteral("<ean13>12</ean13>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 43 0C") + "000000000012", {}},
        {"barras 13 digitos", QStringLiteral("<barra_mostrar>1</barra_mostrar><barra_largura>9</barra_largura>"
                                             "<barra_altura>80</barra_altura><EAN13>7891234567895</EAN13>"),
         H("1D 77 04 1D 68 50 1D 48 02 1D 6B 43 0C") + "789123456789", {}},
        {"inter", QStringLiteral("<inter>12345</inter>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 46 06") + "012345", {}},
        {"code39 limpo", QStringLiteral("<code39>ab-12$</code39>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 45 04") + "-12$", {}},
        {"std como texto", QStringLiteral("<std>12a3</std>"), "123", {}},
        {"code128", QStringLiteral("<code128>ABC</code128>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 05 7B 42 41 42 43"), {}},
        {"code128 com conjunto", QStringLiteral("<code128>{AABC</code128>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 05 7B 41 41 42 43"), {}},
        {"code128c", QStringLiteral("<code128c>12345</code128c>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 05 7B 43 01 17 2D"), {}},
    };
    for (const Caso& c : casos) {
        // A new component for each case, since font state and settings made by tags would carry
        // over into the next one.
        TZIVoPosPrinter p;
        const QByteArray bytes = Imprime(ppEscPosEpson, c.Texto, c.Prepara, &p);
        EXPECT_EQ(bytes, c.Bytes) << c.Nome;
    }
}

// The independent decoder reads the Epson bytes back as the text, its attributes and
// the bar code that were asked for.
TEST(ZIVoEscPosTags, DecodificadorLeTextoEBarras)
{
    const QJsonArray itens = Decodifica(Imprime(
        ppEscPosEpson, QStringLiteral("<n>Total</n>\n<barra_mostrar>1</barra_mostrar><code128>ABC</code128><e>x")));
    // The decoded items are flattened to short strings so that one comparison covers their order,
    // kind and attributes. Kinds without attributes of interest, such as the line feed, appear by
    // name only.
    QStringList lidos;
    for (const QJsonValue& v : itens) {
        const QJsonObject o = v.toObject();
        const QString k = o.value(QStringLiteral("k")).toString();
        if (k == QLatin1String("font"))
            lidos << QStringLiteral("font bold=%1 wide=%2")
                         .arg(o.value(QStringLiteral("bold")).toBool())
                         .arg(o.value(QStringLiteral("double_width")).toBool());
        else if (k == QLatin1String("text"))
            lidos << o.value(QStringLiteral("v")).toString();
        else if (k == QLatin1String("barcode"))
            lidos << QStringLiteral("barcode %1 %2 w%3 h%4 hri%5")
                         .arg(o.value(QStringLiteral("system")).toInt())
                         .arg(QString::fromLatin1(QByteArray::fromHex(o.value(QStringLiteral("data")).toString().toLatin1())))
                         .arg(o.value(QStringLiteral("width")).toInt())
                         .arg(o.value(QStringLiteral("height")).toInt())
                         .arg(o.value(QStringLiteral("hri")).toInt());
        else
            lidos << k;
    }
    // Bar code system 73 is the 49 hex of the command, and its data still includes the {B prefix.
    // Asking for the text with barra_mostrar 1 is sent as hri 2, below the bars.
    EXPECT_EQ(lidos, QStringList({QStringLiteral("font bold=1 wide=0"), QStringLiteral("Total"), QStringLiteral("font bold=0 wide=0"),
                                  QStringLiteral("lf"), QStringLiteral("barcode 73 {BABC w2 h50 hri2"),
                                  QStringLiteral("font bold=0 wide=1"), QStringLiteral("x")}));
}

// Settings blocks print nothing and stay for later prints.
TEST(ZIVoEscPosTags, BlocosDeConfiguracaoFicam)
{
    QByteArrayList log;
    TZIVoPosPrinter p;
    p.OnGravarLog = [&log](const QByteArray& Linha, bool&) { log << Linha; };
    EXPECT_EQ(Imprime(ppEscPosEpson, QStringLiteral("<qrcode_largura>20</qrcode_largura><qrcode_error>x</qrcode_error>"
                                                    "<logo_kc1>48</logo_kc1><logo_kc2>0</logo_kc2><logo_fatory>2</logo_fatory>"),
                      {}, &p),
              QByteArray());
    // The module width is limited to 16, so the 20 asked for appears as 10 hex in the QR command
    // further down.
    EXPECT_EQ(p.ConfigQRCode()->LarguraModulo(), 16);
    EXPECT_EQ(p.ConfigLogo()->FatorY, 2);
    // A value that is not a number leaves the level at 0 and raises nothing.
    EXPECT_EQ(p.ConfigQRCode()->ErrorLevel(), 0);
    // Uses the same component again: the width and logo settings of the first print must still
    // hold in this one.
    const QByteArray qr = Imprime(ppEscPosEpson, QStringLiteral("<qrcode>A</qrcode></logo>"), {}, &p);
    EXPECT_TRUE(qr.contains(H("1D 28 6B 03 00 31 43 10"))) << qr.toStdString();
    // KeyCode2 0 selects the older logo command. KeyCode1 48 is the character "0" and is sent as
    // number 0; the height factor 2 alone gives mode 02.
    EXPECT_TRUE(qr.endsWith(H("1C 70 00 02")));
    // Nothing follows the arrow because a settings block translates to no bytes.
    EXPECT_TRUE(log.contains("TraduzirTagBloco(<qrcode_largura>, 20) -> ")) << log.join('|').toStdString();
    EXPECT_TRUE(log.contains("TraduzirTag(</logo>) -> [FS]p[NUL][STX]")) << log.join('|').toStdString();
    p.OnGravarLog = nullptr;
}

TEST(ZIVoEscPosTags, Imagens)
{
    // two lines of ten dots: a 10 x 2 raster, rows filled to 16 dots
    const QByteArray bytes = Imprime(ppEscPosEpson, QStringLiteral("<bmp>1100000011\n0000000001</bmp>"));
    // Each row is packed from the left and filled to whole bytes: 1100000011 becomes C0 C0 and
    // 0000000001 becomes 00 40. The length 0E covers the ten parameter bytes from 30 to the height
    // plus the four raster bytes.
    EXPECT_EQ(bytes, (H("1D 38 4C 0E 00 00 00 30 70 30 01 01 31 0A 00 02 00 C0 C0 00 40") +
                                 H("1D 28 4C 02 00 30 32")));
    const QJsonObject raster = Item(Decodifica(bytes), QStringLiteral("raster"));
    EXPECT_EQ(raster.value(QStringLiteral("rows")).toArray(), QJsonArray({QStringLiteral("1100000011"), QStringLiteral("0000000001")}));

    // a monochrome BMP in Base64 prints as a stream: black dots printed, the filler blank
    const QString arquivoBmp = QDir(Pasta()).filePath(QStringLiteral("base64.bmp"));
    TesteAmbiente::Sh(Pasta(), QStringLiteral("/usr/bin/python3 '%1/bmp_fixture.py' mono '%2' 1000000001 0110000110")
                                   .arg(QStringLiteral(PDV_TESTES_IMPRESSORA), arquivoBmp));
    const QByteArray base64 = TesteAmbiente::LeArquivo(arquivoBmp).toBase64();
    const QJsonObject doBmp =
        Item(Decodifica(Imprime(ppEscPosEpson, QStringLiteral("<bmp>") + QString::fromLatin1(base64) + QStringLiteral("</bmp>"))),
             QStringLiteral("raster"));
    // A bitmap is sent with its rows at whole bytes, so ten dots come back as 16, whereas the text
    // form above keeps its real width of 10.
    EXPECT_EQ(doBmp.value(QStringLiteral("width")).toInt(), 16);
    EXPECT_EQ(doBmp.value(QStringLiteral("rows")).toArray(),
              QJsonArray({QStringLiteral("1000000000000000"), QStringLiteral("0110000100000000")}));
    // Content that is not a picture in text or Base64 is taken as a file name, hence the second
    // case: rows of 5 and 10 digits do not form a picture, and the whole text appears in the
    // message. The third decodes to the BMP signature but has no usable header.
    struct Caso {
        QString Conteudo;
        QString Mensagem;
    } casos[] = {
        {QStringLiteral("nao-existe.bmp"), QStringLiteral("Arquivo: nao-existe.bmp não encontrado")},
        {QStringLiteral("01010\n0101010101"), QStringLiteral("Arquivo: 01010\n0101010101 não encontrado")},
        {QString::fromLatin1(QByteArray("BM12").toBase64()), QStringLiteral("Imagem não é BMP Monocromática")},
    };
    for (const Caso& c : casos) {
        try {
            Imprime(ppEscPosEpson, QStringLiteral("<bmp>") + c.Conteudo + QStringLiteral("</bmp>"));
            // Reached only when printing did not throw, which is a failure for each of these
            // contents.
            ADD_FAILURE() << c.Conteudo.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Mensagem);
        }
    }
    EXPECT_EQ(Imprime(ppEscPosEpson, QStringLiteral("<bmp>  </bmp>")), QByteArray());
}

// With KeyCode2 0 the Epson set prints column images of 24 dots; the decoder's dots
// are the picture's.
TEST(ZIVoEscPosTags, ImagemEmColunas)
{
    QStringList arte;
    for (int y = 0; y < 30; ++y) {
        QString linha;
        // The pattern is not symmetric, so swapped rows and columns would be noticed: x=1, y=0
        // gives 1 % 3, a blank dot, while x=0, y=1 gives 0, a black one.
        for (int x = 0; x < 20; ++x)
            linha += (x * y + x) % 3 == 0 ? u'1' : u'0';
        arte << linha;
    }
    const QByteArray bytes = Imprime(ppEscPosEpson, QStringLiteral("<bmp>") + arte.join(u'\n') + QStringLiteral("</bmp>"),
                                     [](TZIVoPosPrinter& p) { p.ConfigLogo()->KeyCode2 = 0; });
    // The first command sets the line spacing to 24 dots so that the strips join without a gap.
    // The strip then announces 24 columns (18 00), the 20 of the picture filled to whole bytes.
    EXPECT_TRUE(bytes.startsWith(H("1B 33 18 1B 2A 21 18 00")));
    // The closing 1B 32 puts the default line spacing back; without it later text would keep the
    // 24-dot spacing.
    EXPECT_TRUE(bytes.endsWith(H("0A 1B 32")));
    const QJsonArray linhas = Item(Decodifica(bytes), QStringLiteral("column_image")).value(QStringLiteral("rows")).toArray();
    // Thirty rows need two strips of 24 dots, so the decoder returns 48 rows.
    ASSERT_EQ(linhas.size(), 48);
    for (int y = 0; y < 48; ++y) {
        // The picture's rows have four blank columns added on the right, and rows 30 to 47 fill up
        // the second strip.
        const QString esperada = y < 30 ? arte[y] + QStringLiteral("0000") : QString(24, u'0');
        EXPECT_EQ(linhas[y].toString(), esperada) << y;
    }
}

// One table of bytes per family for the commands that differ between them.
TEST(ZIVoEscPosConjuntos, TabelaPorFamilia)
{
    // The families differ in limits as well as in codes. Daruma holds a bar width of 9 at 5 and a
    // height of 300 at 200 (C8), where Epson stops the width at 4. CustomPos raises a QR module of
    // 1 to 2, and after <in> it repeats the inverse command behind each font byte.
    struct Caso {
        TZIVoPosPrinterModelo Modelo;
        const char* Nome;
        QString Texto;
        // Logo key codes are read as digit characters on Bematech and Diebold: 49 and 50 are "1"
        // and "2", giving logo 12, sent as 0C, and 48 and 55 give 07. Daruma counts two more bytes
        // in its QR length, so "AB" is sent as 04 00. Where a family has no bar code command, as
        // with EscEpsonP2, the adjusted digits are printed as text, so "12" comes out as 0000012.
        QByteArray Bytes;
        std::function<void(TZIVoPosPrinter&)> Prepara;
    } casos[] = {
        {ppEscBematech, "code128a", QStringLiteral("<code128a>ABC</code128a>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 03 41 42 43"), {}},
        {ppEscBematech, "code128 sem prefixo", QStringLiteral("<code128>{BABC</code128>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 03 41 42 43"), {}},
        {ppEscBematech, "gaveta 2", QStringLiteral("<abre_gaveta>2</abre_gaveta></abre_gaveta>"), H("1B 80 C8 1B 76 C8"), {}},
        {ppEscBematech, "negrito", QStringLiteral("<n>x</n>"), H("1B 45") + "x" + H("1B 46"), {}},
        {ppEscBematech, "zera", QStringLiteral("</zera>"), H("1B 40 1D F9 20 00 1B 32 1B 74 02"), {}},
        {ppEscBematech, "qrcode", QStringLiteral("<qrcode>AB</qrcode>"), H("1D 6B 51 00 08 00 01 02 00") + "AB", {}},
        {ppEscBematech, "logo", QStringLiteral("<logo_kc1>49</logo_kc1><logo_kc2>50</logo_kc2></logo>"), H("1C 70 0C 00"), {}},
        {ppEscVox, "zera", QStringLiteral("</zera>"), H("1B 40 1D F9 20 00 1B 32 1B 74 02"), {}},
        {ppEscVox, "qrcode", QStringLiteral("<qrcode_error>2</qrcode_error><qrcode>AB</qrcode>"),
         H("1D 6F 00 04 00 02 1D 6B 0B") + "QA,AB" + H("00"), {}},
        {ppEscDaruma, "barras padrao", QStringLiteral("<ean8>1234567</ean8>"), H("1B 62 02 02 32 00") + "1234567" + H("00"), {}},
        {ppEscDaruma, "barras limites", QStringLiteral("<barra_largura>9</barra_largura><barra_altura>300</barra_altura><code128c>12</code128c>"),
         H("1B 62 05 05 C8 00") + "12" + H("00"), {}},
        {ppEscDaruma, "qrcode", QStringLiteral("<qrcode_error>3</qrcode_error><qrcode>AB</qrcode>"), H("1B 81 04 00 04 48") + "AB", {}},
        {ppEscDaruma, "centro e italico", QStringLiteral("</ce><i>x"), H("1B 6A 01 1B 34 01") + "x", {}},
        {ppEscDaruma, "logo e gaveta", QStringLiteral("</logo></abre_gaveta>"), H("16 08 16 09 1B 70"), {}},
        {ppEscDiebold, "code128", QStringLiteral("<code128>ABC</code128>"), H("1D 77 02 1D 68 32 1D 48 00 1D 6B 49 03 41 42 43"), {}},
        {ppEscDiebold, "qrcode", QStringLiteral("</ce><qrcode>A</qrcode>"),
         H("1B 61 01 1B 28 6B 03 00 31 42 31 1B 28 6B 03 00 31 43 04 1B 28 6B 03 00 31 45 30 1B 28 6B 04 00 31 50 30 41 "
           "1B 28 6B 03 00 31 51 30"), {}},
        {ppEscDiebold, "logo", QStringLiteral("<logo_kc1>48</logo_kc1><logo_kc2>55</logo_kc2></logo>"), H("1D 30 39 07"), {}},
        {ppCustomPos, "qrcode", QStringLiteral("<qrcode_largura>1</qrcode_largura><qrcode>A</qrcode>"),
         H("1D 28 6B 03 00 31 41 00 1D 28 6B 03 00 31 42 02 1D 28 6B 03 00 31 45 00 1D 28 6B 04 00 31 50 31 41 "
           "1D 28 6B 03 00 31 51 31"), {}},
        {ppCustomPos, "fonte", QStringLiteral("<i><in><n>x</n>"), H("1B 21 40 1D 42 01 1B 21 48 1D 42 01") + "x" + H("1B 21 40 1D 42 01"), {}},
        {ppCustomPos, "corte", QStringLiteral("</corte_parcial></corte_total></beep>"), H("1B 6D 1B 69"),
         [](TZIVoPosPrinter& p) { p.LinhasEntreCupons = 0; }},
        {ppEscEpsonP2, "negrito e barras", QStringLiteral("<n>x</n><ean8>12</ean8><qrcode>A</qrcode>"), H("1B 47") + "x" + H("1B 48") + "0000012", {}},
        {ppTexto, "texto", QStringLiteral("<n>a\nb</corte>"), "a\r\nb", [](TZIVoPosPrinter& p) { p.LinhasEntreCupons = 0; }},
    };
    for (const Caso& c : casos) {
        TZIVoPosPrinter p;
        const QByteArray bytes = Imprime(c.Modelo, c.Texto, c.Prepara, &p);
        // The model name goes into the failure message because names such as "qrcode" and "zera"
        // occur in several families.
        EXPECT_EQ(bytes, c.Bytes) << NomeModelo(c.Modelo).toStdString() << " " << c.Nome;
    }
}

TEST(ZIVoEscPosConjuntos, NomesColunasEInicializacao)
{
    struct Caso {
        TZIVoPosPrinterModelo Modelo;
        const char* ModeloStr;
        int Condensadas;
        QByteArray Inicializa;
        // Null for the text model, which skips the check for an unsupported tag.
        const char* NaoSuportada;
    } casos[] = {
        {ppTexto, "Texto", 64, "", nullptr},
        {ppEscPosEpson, "EscPosEpson", 64, H("1B 32 1B 74 02"), "<msi>"},
        {ppEscEpsonP2, "EscEpsonP2", 64, H("1B 32"), "<qrcode>"},
        {ppEscBematech, "EscBematech", 64, H("1D F9 20 00 1B 32 1B 74 02"), "<code128c>"},
        {ppEscVox, "EscElgin", 64, H("1D F9 20 00 1B 32 1B 74 02"), "<mp>"},
        {ppEscDaruma, "EscDaruma", 57, H("1B C6") + QByteArray(30, 'X') + "1" + QByteArray(9, 'X') + H("1B 32"), "<code128c>"},
        {ppEscDiebold, "EscDiebold", 64, H("1B 32 1B 74 02"), "<code128c>"},
        {ppCustomPos, "EscCustomPos", 64, H("1B 32 1B 74 02"), "</mp_configurar>"},
    };
    for (const Caso& c : casos) {
        // The component is never activated here: choosing the model is enough to ask the command
        // set for its bytes and columns.
        TZIVoPosPrinter p;
        p.SetModelo(c.Modelo);
        EXPECT_EQ(p.PosPrinter()->ModeloStr(), QLatin1String(c.ModeloStr));
        EXPECT_EQ(p.ColunasFonteCondensada(), c.Condensadas) << c.ModeloStr;
        EXPECT_EQ(p.PosPrinter()->ComandoInicializa(), c.Inicializa) << c.ModeloStr;
        if (c.NaoSuportada)
            EXPECT_TRUE(p.TagsNaoSuportadas().contains(QLatin1String(c.NaoSuportada))) << c.ModeloStr;
    }
    // code page bytes at initialisation
    struct Pagina {
        // Empty bytes mean that the family sends no code page command for that page. The numbers
        // belong to the family: page 437 is 00 on Epson and 03 on Bematech, and UTF-8 has a
        // command only on Bematech.
        TZIVoPosPrinterModelo Modelo;
        TZIVoPosPaginaCodigo Pagina;
        QByteArray Bytes;
    } paginas[] = {
        {ppEscPosEpson, pc437, H("1B 74 00")},  {ppEscPosEpson, pc852, H("1B 74 12")}, {ppEscPosEpson, pc860, H("1B 74 03")},
        {ppEscPosEpson, pc1252, H("1B 74 10")}, {ppEscPosEpson, pcUTF8, ""},          {ppEscPosEpson, pcNone, ""},
        {ppEscBematech, pc437, H("1B 74 03")},  {ppEscBematech, pc860, H("1B 74 04")}, {ppEscBematech, pcUTF8, H("1B 74 08")},
        {ppEscBematech, pc1252, ""},
    };
    for (const Pagina& c : paginas) {
        TZIVoPosPrinter p;
        p.SetModelo(c.Modelo);
        EXPECT_EQ(p.PosPrinter()->ComandoPaginaCodigo(c.Pagina), c.Bytes) << c.Pagina;
    }
}

TEST(ZIVoEscPosConjuntos, QRCodeLidoDeVolta)
{
    const QByteArray dados = "https://www.sefaz.example/nfce?p=35240312345678000190650010000000011000000010|2|1|1|ABCDEF";
    const QByteArray bytes = Imprime(ppEscPosEpson, QStringLiteral("<qrcode>") + QString::fromLatin1(dados) + QStringLiteral("</qrcode>"),
                                     [](TZIVoPosPrinter& p) { p.ConfigQRCode()->SetErrorLevel(1); });
    // The length of the store command counts the data and the three bytes 31 50 30 in front of it.
    // Only the low byte is computed and the high one is fixed at 00, so the test data must stay
    // within 252 bytes.
    const QByteArray inicio = H("1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 31 1D 28 6B") +
                              QByteArray(1, char(dados.size() + 3)) + H("00 31 50 30");
    EXPECT_EQ(bytes.left(inicio.size()), inicio);
    EXPECT_TRUE(bytes.endsWith(dados + H("1D 28 6B 03 00 31 51 30")));

    const QJsonObject qr = Item(Decodifica(bytes), QStringLiteral("qr"));
    const QByteArray lidos = QByteArray::fromHex(qr.value(QStringLiteral("data")).toString().toLatin1());
    EXPECT_EQ(lidos, dados);
    EXPECT_EQ(qr.value(QStringLiteral("model")).toInt(), 2);
    // Draws the decoded data as a symbol with the decoded module and level and reads it again, so
    // the parameters must also give a code that can be scanned.
    EXPECT_EQ(LeQRCode(lidos, qr.value(QStringLiteral("module")).toInt(), qr.value(QStringLiteral("level")).toString()), dados);

    // Daruma: data over 256 bytes raise the module to 4 for good and level 0 is sent as M
    TZIVoPosPrinter p;
    const QByteArray longo(300, 'A');
    const QByteArray daruma = Imprime(ppEscDaruma, QStringLiteral("<qrcode>") + QString::fromLatin1(longo) + QStringLiteral("</qrcode>"),
                                      [](TZIVoPosPrinter& i) { i.ConfigQRCode()->SetLarguraModulo(2); }, &p);
    // The length 2E 01 is 302, the 300 data bytes and the two bytes for module and level that
    // follow it. The 4D is the letter M.
    EXPECT_EQ(daruma, (H("1B 81 2E 01 04 4D") + longo));
    EXPECT_EQ(p.ConfigQRCode()->LarguraModulo(), 4);
}

TEST(ZIVoEscPosConjuntos, LogosEpson)
{
    // KeyCode2 decides the form. With 0 the older commands are used, where a KeyCode1 given as a
    // digit character is turned into its number and the factors make up the mode: 2 by 2 gives 1 +
    // 2 = 03. Otherwise both codes must lie between 32 and 126. Erasing in the older form stores a
    // blank logo of 8 by 8 dots in position 1.
    struct Caso {
        const char* Nome;
        std::function<void(TZIVoPosPrinter&)> Operacao;
        // Left empty in the cases that expect an error, so they also check that a refused
        // operation writes nothing to the port.
        QByteArray Bytes;
        QString Erro;
    } casos[] = {
        {"logo antigo", [](TZIVoPosPrinter& p) { p.ImprimirLogo('0', 0); }, H("1C 70 00 00"), {}},
        {"logo ampliado", [](TZIVoPosPrinter& p) { p.ImprimirLogo(5, 0, 2, 2); }, H("1C 70 05 03"), {}},
        {"logo", [](TZIVoPosPrinter& p) { p.ImprimirLogo(32, 32); }, H("1D 28 4C 06 00 30 45 20 20 01 01"), {}},
        {"faixa", [](TZIVoPosPrinter& p) { p.ImprimirLogo(31, 32); }, {}, QStringLiteral("KeyCode1 deve estar entre 32 a 126")},
        {"faixa 2", [](TZIVoPosPrinter& p) { p.ApagarLogo(32, 127); }, {}, QStringLiteral("KeyCode2 deve estar entre 32 a 126")},
        {"apagar", [](TZIVoPosPrinter& p) { p.ApagarLogo(48, 49); }, H("1D 28 4C 04 00 30 42 30 31"), {}},
        {"apagar antigo", [](TZIVoPosPrinter& p) { p.ApagarLogo('1', 0); }, H("1C 71 01 01 00 01 00") + QByteArray(8, '\0'), {}},
        {"legado so 1", [](TZIVoPosPrinter& p) { p.ApagarLogo(2, 0); }, {},
         QStringLiteral("ZIVoPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\"")},
        {"gravar", [](TZIVoPosPrinter& p) { p.ImprimirImagemRasterStr(H("FF 80"), 9, 1); },
         H("1D 38 4C 0C 00 00 00 30 70 30 01 01 31 09 00 01 00 FF 80 1D 28 4C 02 00 30 32"), {}},
    };
    for (const Caso& c : casos) {
        const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("logo.prn"));
        TesteAmbiente::Apaga(arquivo);
        TZIVoPosPrinter p;
        p.SetModelo(ppEscPosEpson);
        p.SetPorta(QStringLiteral("FILE:") + arquivo);
        p.Ativar();
        p.SetInicializada(true);
        try {
            c.Operacao(p);
            // Reached only when nothing was thrown, so a case that expects a message fails here.
            EXPECT_TRUE(c.Erro.isEmpty()) << c.Nome;
        } catch (const EPosPrinterException& e) {
            EXPECT_EQ(e.Message(), c.Erro) << c.Nome;
        }
        p.Desativar();
        EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), c.Bytes) << c.Nome;
    }
}

// Storing a logo: the GS 8 L store counts in p1..p4 everything after them and sends
// no byte after the raster; FS q sends the columns of the picture.
TEST(ZIVoEscPosConjuntos, GravarLogo)
{
    TZIVoPosPrinter p;
    p.SetModelo(ppEscPosEpson);
    p.ConfigLogo()->KeyCode1 = 48;
    p.ConfigLogo()->KeyCode2 = 49;
    // The length 0D is eleven parameter bytes, from 30 to the colour 31, plus the two raster
    // bytes. The codes 48 and 49 are sent as 30 and 31.
    EXPECT_EQ(p.PosPrinter()->ComandoGravarLogoRasterStr(H("FF 80"), 9, 1),
              H("1D 38 4C 0D 00 00 00 30 43 30 30 31 01 09 00 01 00 31 FF 80"));
    const QJsonObject logo = Item(Decodifica(p.PosPrinter()->ComandoGravarLogoRasterStr(H("FF 80"), 9, 1)), QStringLiteral("raster"));
    EXPECT_EQ(logo.value(QStringLiteral("rows")).toArray(), QJsonArray({QStringLiteral("111111111")}));
    EXPECT_EQ(logo.value(QStringLiteral("extra")).toInt(), 0);

    p.ConfigLogo()->KeyCode1 = 1;
    p.ConfigLogo()->KeyCode2 = 0;
    // 9 x 2 dots: two bytes of width, one of height, the 16 columns top byte first
    const QByteArray fsq = p.PosPrinter()->ComandoGravarLogoRasterStr(H("FF 80 80 00"), 9, 2);
    EXPECT_EQ(fsq, (H("1C 71 01 02 00 01 00 C0 80 80 80 80 80 80 80 80") + QByteArray(7, '\0')));

    TZIVoPosPrinter custom;
    custom.SetModelo(ppCustomPos);
    // These commands throw while the bytes are being built, so no port is needed. The logo is
    // refused because the default key codes are not the pair 1 and 0 that this family accepts.
    const struct {
        std::function<QByteArray()> Operacao;
        const char* Mensagem;
    } recusas[] = {
        {[&custom] { return custom.PosPrinter()->ComandoGravarLogoRasterStr(H("FF"), 8, 1); },
         "Comando GravarLogoRasterStr ainda não suportado na CustomPos"},
        {[&custom] { return custom.PosPrinter()->ComandoApagarLogo(); }, "Comando ApagarLogo ainda não suportado na CustomPos"},
        {[&custom] { return custom.PosPrinter()->ComandoLogo(); }, "KeyCode1 deve ser 1 e KeyCode2 deve ser 0"},
    };
    for (const auto& r : recusas) {
        try {
            r.Operacao();
            ADD_FAILURE() << r.Mensagem;
        } catch (const EPosPrinterException& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(r.Mensagem));
        }
    }
}

// Status and identification over a loopback TCP printer (Epson).
TEST(ZIVoEscPosConjuntos, StatusEInfoEpsonPorTcp)
{
    TcpFalso epson;
    epson.Quando(H("10 04 01"), H("12")).Quando(H("10 04 02"), H("12")).Quando(H("10 04 04"), H("12"));
    // The text answers begin with 5F and end with a zero byte, and both must be gone from the
    // values. The last answer is a single byte, 02, which is reported as Guilhotina=1.
    epson.Quando(H("1D 49 42"), H("5F") + "EPSON" + H("00"))
        .Quando(H("1D 49 41"), H("5F") + "1.02" + H("00"))
        .Quando(H("1D 49 43"), H("5F") + "TM-T20" + H("00"))
        .Quando(H("1D 49 44"), H("5F") + "X123" + H("00"))
        .Quando(H("1D 49 32"), H("02"));
    TZIVoPosPrinter p;
    p.SetModelo(ppEscPosEpson);
    p.SetPorta(epson.NomePorta());
    // The component was not activated: the query opens the port for itself, and the check at the
    // end shows that it is closed again.
    EXPECT_TRUE(p.LerStatusImpressora(1) == TZIVoPosPrinterStatus{stGavetaAberta});
    EXPECT_EQ(p.LerInfoImpressora(),
              QStringLiteral("Fabricante=EPSON\r\nFirmware=1.02\r\nModelo=TM-T20\r\nSerial=X123\r\nGuilhotina=1\r\n"));
    EXPECT_FALSE(p.Ativo());
}

TEST(ZIVoEscPosConjuntos, StatusDasFamilias)
{
    struct Caso {
        TZIVoPosPrinterModelo Modelo;
        // The second pair is empty for the families that need only one request. Daruma combines
        // two answers, so both must be scripted for its status to be complete.
        QByteArray Pedido1, Resposta1, Pedido2, Resposta2;
        TZIVoPosPrinterStatus Status;
    } casos[] = {
        {ppEscBematech, H("1D F8 31"), H("08 06 00 00 00"), {}, {}, {stOffLine, stPoucoPapel, stSemPapel, stGavetaAberta, stTampaAberta}},
        {ppEscVox, H("05"), H("0A"), {}, {}, {stSemPapel, stOffLine}},
        {ppEscDaruma, H("05"), H("10"), H("1D 05"), H("91"), {stPoucoPapel, stGavetaAberta}},
        {ppEscDaruma, H("05"), H("A9"), H("1D 05"), H("10"), {stImprimindo, stErro, stOffLine, stSemPapel, stTampaAberta}},
    };
    for (const Caso& c : casos) {
        SerialFalsa serial;
        if (c.Modelo == ppEscDaruma)  // identification and configuration at activation
            serial.Quando(H("1B C7"), ":1\r").Quando(H("1B C3"), ":10000\r").Quando(H("1B E5"), QByteArray(45, '0') + "\r");
        serial.Quando(c.Pedido1, c.Resposta1);
        if (!c.Pedido2.isEmpty())
            serial.Quando(c.Pedido2, c.Resposta2);
        TZIVoPosPrinter p;
        p.SetModelo(c.Modelo);
        p.SetPorta(serial.Caminho());
        const TZIVoPosPrinterStatus s = p.LerStatusImpressora(1);
        // The sets are compared as bits, so the order in which a case lists its states does not
        // matter.
        EXPECT_EQ(s.Bits(), c.Status.Bits()) << NomeModelo(c.Modelo).toStdString();
    }
}

// Daruma reads its model and columns when activated and configures the printer once.
TEST(ZIVoEscPosConjuntos, DarumaConfigurar)
{
    // The condensed width follows from the model read from the printer: 10000 gives 57 columns
    // with selector 1, and 30000 gives 64 with selector 0.
    struct Caso {
        const char* Modelo;
        int Condensadas;
        char Seletor;
    } casos[] = {{"10000", 57, '1'}, {"30000", 64, '0'}};
    for (const Caso& c : casos) {
        SerialFalsa serial;
        QByteArray e5 = QByteArray(45, '0');
        e5[8] = '1';   // guillotine
        e5[11] = '0';  // 48 columns
        serial.Quando(H("1B C7"), ":2.10\r").Quando(H("1B C3"), QByteArray(":") + c.Modelo + "\r").Quando(H("1B E5"), e5 + "\r");
        TZIVoPosPrinter p;
        p.SetModelo(ppEscDaruma);
        // Starts from a value other than 48, so the check after activation proves that the width
        // came from the printer's answer.
        p.ColunasFonteNormal = 40;
        p.SetPorta(serial.Caminho());
        p.Ativar();
        EXPECT_EQ(p.ColunasFonteNormal, 48);
        EXPECT_EQ(p.ColunasFonteCondensada(), c.Condensadas) << c.Modelo;
        // The cast is valid only because the model was set to ppEscDaruma, which makes PosPrinter
        // an object of this class.
        EXPECT_TRUE(static_cast<TZIVoEscDaruma*>(p.PosPrinter())->Configurado());
        p.Imprimir(QStringLiteral("x"));
        const QByteArray configura = H("1B C6") + QByteArray(30, 'X') + c.Seletor + QByteArray(9, 'X');
        // Waits for the printed text, the last thing sent, so the comparison below sees the
        // complete sequence. The lower-case x cannot be mistaken for the capital X filler of the
        // configuration.
        ASSERT_TRUE(serial.EsperaRecebido("x"));
        // The three queries go out once at activation. The configuration, with its selector after
        // 30 fillers, and the line spacing follow before the first text.
        EXPECT_EQ(serial.Recebido(), H("1B C7 1B C3 1B E5") + configura + H("1B 32") + "x") << c.Modelo;
    }
}

}  // namespace

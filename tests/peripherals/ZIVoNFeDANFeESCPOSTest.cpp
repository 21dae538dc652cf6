// The NFC-e receipt printed through the Epson command set: the bytes on a file port
// (and on a loopback TCP printer) read back by the independent ESC/POS decoder, the
// QR code drawn again and read by zbarimg.

#include "Ambiente.h"
#include "Caminhos.h"
#include "DecodificadorEscPos.h"
#include "DispositivoFalso.h"
#include "EnvEventoNFe.h"
#include "NFeFixturas.h"
#include "UtilDFe.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"
#include "ZIVoPosPrinter.h"
#include "danfe/ZIVoNFeDANFeESCPOS.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// A run of text with the print mode in force (ESC ! of the Epson set).
struct Trecho {
    QString Texto;
    // Each flag is taken from the decoder's font item: condensed stands for its font B, expanded
    // for its double width. False is the state before the first such item.
    bool Negrito = false;
    bool Condensado = false;
    bool Expandido = false;
};

// The receipt as the decoder reads it back: lines of text runs, QR codes, and the
// names of every other command or item met.
struct Leitura {
    QList<QList<Trecho>> Linhas;
    QList<QJsonObject> QRCodes;
    QStringList Comandos;

    // Joins the runs of each line, so a change of print mode in the middle of a line does not
    // split the text that the tests compare. Blanks are kept, which is why expected lines spell
    // out their padding.
    QStringList Textos() const
    {
        QStringList L;
        for (const auto& Linha : Linhas) {
            QString T;
            for (const Trecho& t : Linha)
                T += t.Texto;
            L << T;
        }
        return L;
    }
    // Counts whole lines only, padding and trailing blanks included; TemLinhaCom is the one for a
    // part of a line.
    int Conta(const QString& Texto) const { return int(Textos().count(Texto)); }
    bool TemLinhaCom(const QString& Parte) const { return !Textos().filter(Parte).isEmpty(); }
    // The first run holding Parte; empty when none.
    Trecho TrechoCom(const QString& Parte) const
    {
        // A text is found only if it lies inside a single run; one cut by a change of mode is
        // missed. The empty answer has every flag false, so a check that expects a flag to be set
        // also fails for a missing text.
        for (const auto& Linha : Linhas)
            for (const Trecho& t : Linha)
                if (t.Texto.contains(Parte))
                    return t;
        return {};
    }
};

// Decodes the bytes; the texts are taken from CP850 by iconv.
Leitura Le(const QByteArray& Bytes)
{
    Leitura R;
    QByteArray Crus;  // every run, separated by US; lines by LF
    // Starts with one empty line, so that last() has something to add to when text comes before
    // any line feed.
    QList<QList<Trecho>> Linhas{{}};
    Trecho Modo;
    for (const QJsonValue& v : Decodifica(Bytes)) {
        const QJsonObject o = v.toObject();
        const QString k = o.value(QStringLiteral("k")).toString();
        if (k == u"text") {
            Trecho t = Modo;
            Linhas.last() << t;
            // The decoder hands each printed byte over as one character, and Latin-1 turns it back
            // into that byte. The separator follows the last run too, so an empty run still takes
            // its place in the split.
            Crus += o.value(QStringLiteral("v")).toString().toLatin1() + '\x1f';
        } else if (k == u"lf") {
            Linhas << QList<Trecho>();
        } else if (k == u"font") {
            Modo.Negrito = o.value(QStringLiteral("bold")).toBool();
            Modo.Condensado = o.value(QStringLiteral("font_b")).toBool();
            Modo.Expandido = o.value(QStringLiteral("double_width")).toBool();
        } else if (k == u"qr") {
            R.QRCodes << o;
        } else if (k == u"cmd") {
            R.Comandos << o.value(QStringLiteral("name")).toString();
        } else if (k != u"cr") {
            // Items of other kinds are recorded by their kind, so a test asks for them the same
            // way as for commands. Carriage returns are dropped: CR LF and LF give the same lines.
            R.Comandos << k;
        }
    }
    const QString Pasta = TesteAmbiente::PastaTemporaria();
    const QString Arquivo = QDir(Pasta).filePath(QStringLiteral("trechos.cp850"));
    TesteAmbiente::EscreveArquivo(Arquivo, Crus);
    // One iconv call converts all runs at once: the separator is an ASCII control character with
    // the same byte in CP850 and UTF-8, so the split gives the runs back in order. Going through
    // iconv keeps the reading independent of the printer's own conversion.
    const QList<QByteArray> Textos = TesteAmbiente::Sh(Pasta, QStringLiteral("iconv -f CP850 -t UTF-8 '%1'").arg(Arquivo)).split('\x1f');
    TesteAmbiente::Apaga(Arquivo);
    // Walks the runs in the order they were written. value() gives an empty text if fewer pieces
    // came back, so a failed iconv shows up as mismatched lines and not as an index out of range.
    int i = 0;
    for (auto& Linha : Linhas)
        for (Trecho& t : Linha)
            t.Texto = QString::fromUtf8(Textos.value(i++));
    R.Linhas = Linhas;
    return R;
}

// Every text of Esperadas is a line of T, in this order.
void ConfereEmOrdem(const QStringList& T, const QStringList& Esperadas)
{
    int Ultima = -1;
    for (const QString& e : Esperadas) {
        const int i = int(T.indexOf(e, Ultima + 1));
        EXPECT_GT(i, Ultima) << e.toStdString() << "\n" << T.join(u'\n').toStdString();
        Ultima = std::max(Ultima, i);
    }
}

// LeArquivo answers a marker text for a missing file; here it reads as empty, so a test that
// expects no output need not care whether the port created the file.
QByteArray ArquivoImpresso(const QString& Arquivo)
{
    const QByteArray b = TesteAmbiente::LeArquivo(Arquivo);
    return b == "<ausente>" ? QByteArray() : b;
}

// An NFC-e component at 3.10 with the company's certificate and a test CSC; the Epson
// printer of 48 columns (64 condensed) on a file port; the receipt linked to both. The
// document is the NF-e tests' NFC-e, number 10, signed by the component (which writes
// its QR code) and authorised.
struct TReciboTeste : TNFeFixturasTeste {
    // D holds links to the other two and is declared last, so it is destroyed first when the
    // fixture goes.
    std::unique_ptr<TZIVoNFe> Componente;
    std::unique_ptr<TZIVoPosPrinter> P;
    std::unique_ptr<TZIVoNFeDANFeESCPOS> D;
    QString Arquivo;

    void SetUp() override
    {
        TNFeFixturasTeste::SetUp();
        Componente = std::make_unique<TZIVoNFe>();
        NFeFixturas::ComponenteNFCe(*Componente);
        Componente->Configuracoes().Arquivos().SetPathSalvar(TesteAmbiente::PastaNova(QStringLiteral("recibo")));

        NotaFiscal& N = Componente->NotasFiscais().Add();
        NFeFixturas::NFCe(N.NFe(), 3.10);
        // Set before signing, because the signature covers the document's content; the receipt
        // prints it with nine digits, as 000000010.
        N.NFe().Ide.nNF = 10;
        // Emptied so that the QR code found after signing is the one Assinar wrote and not one
        // from the fixture's document.
        N.NFe().infNFeSupl.qrCode.clear();
        N.NFe().infNFeSupl.urlChave.clear();
        N.Assinar();
        NFeFixturas::Protocolo(N.NFe());

        D = std::make_unique<TZIVoNFeDANFeESCPOS>();
        P = std::make_unique<TZIVoPosPrinter>();
        Arquivo = QDir(TesteAmbiente::PastaTemporaria()).filePath(QStringLiteral("danfe.prn"));
        TesteAmbiente::Apaga(Arquivo);
        P->SetModelo(ppEscPosEpson);
        P->SetPorta(QStringLiteral("FILE:") + Arquivo);
        D->SetPosPrinter(P.get());
        D->SetZIVoNFe(Componente.get());
    }

    // Reads the list anew at each call and needs a note in it, so it must not be called once
    // NotasFiscais has been cleared.
    TNFe& NFe() const { return Componente->NotasFiscais()[0].NFe(); }

    // Prints with Imprimir (the receipt by default) and answers the bytes of the file.
    QByteArray Imprime(const std::function<void()>& Imprimir = {})
    {
        // The file port adds to what the file already holds, so the file is removed to leave only
        // the bytes of this print.
        TesteAmbiente::Apaga(Arquivo);
        if (Imprimir)
            Imprimir();
        else
            D->ImprimirDANFE();
        // Closes the port before the file is read. The next call therefore starts with an inactive
        // printer, and an Imprimir that writes through P itself has to activate it first.
        P->Desativar();
        return ArquivoImpresso(Arquivo);
    }
};

TEST_F(TReciboTeste, ReciboLidoDeVoltaComSeuQRCode)
{
    const QByteArray Bytes = Imprime();
    const Leitura R = Le(Bytes);
    const QStringList T = R.Textos();

    const Trecho Titulo = R.TrechoCom(U("Documento Auxiliar"));
    EXPECT_EQ(Titulo.Texto, U("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"));
    EXPECT_TRUE(Titulo.Negrito && Titulo.Condensado);
    EXPECT_EQ(R.Conta(U("CNPJ: 11.222.333/0001-81 LOJA TESTE LTDA")), 1) << T.join(u'\n').toStdString();
    // Widths are those of the condensed font, 64 columns. The figures follow from the document:
    // 2,50 x 16,00 = 40,00 and 4 x 5,00 = 20,00, together 60,00, paid as 50,00 in cash and 10,00
    // by card.
    const QStringList Esperadas = {
        U("#   Código   Descrição   Qtde   Un    Valor unit.    Valor total"),
        U("001 P001 PAO FRANCES KG"),
        U("2,50            KG     X 16,00                             40,00"),
        U("002 P002 REFRIGERANTE 2L"),
        U("4               UN     X 5,00                              20,00"),
        U("Qtde. Total de Itens                                         002"),
        U("Valor Total R$                                             60,00"),
        U("FORMA DE PAGAMENTO                                 VALOR PAGO R$"),
        U("Dinheiro                                                   50,00"),
        U("Cartão de Crédito MasterCard                               10,00"),
        U("Consulte pela Chave de Acesso em"),
        Componente->GetURLConsultaNFCe(35, taProducao, 3.10),
        FormatarChaveAcesso(NFeFixturas::Chave(NFe())),
        U("CONSUMIDOR NÃO IDENTIFICADO"),
        U("NFC-e nº 000000010 Série 001 10/05/2019 14:05:09"),
        U("Protocolo de Autorização: 135190000000001"),
        U("Data de Autorização 10/05/2019 14:06:01"),
        U("OBRIGADO PELA PREFERENCIA"),
        U("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 3,15"),
    };
    ConfereEmOrdem(T, Esperadas);
    EXPECT_EQ(T.filter(U("Qtde. Total")).value(0).size(), 64);
    EXPECT_FALSE(R.TemLinhaCom(U("Valor a Pagar")));
    EXPECT_FALSE(R.TemLinhaCom(U("HOMOLOGAÇÃO")));
    EXPECT_TRUE(R.Comandos.contains(QStringLiteral("GS V")));  // the cut
    EXPECT_EQ(D->ImprimeItens, true);

    // the QR code on the wire is the document's, of type 2, level L, module 4
    ASSERT_EQ(R.QRCodes.size(), 1);
    const QJsonObject QR = R.QRCodes[0];
    const QByteArray Dados = QByteArray::fromHex(QR.value(QStringLiteral("data")).toString().toLatin1());
    // Without this check two empty texts would compare equal below.
    EXPECT_FALSE(NFe().infNFeSupl.qrCode.isEmpty());
    EXPECT_EQ(QString::fromLatin1(Dados), NFe().infNFeSupl.qrCode);
    EXPECT_EQ(QR.value(QStringLiteral("model")).toInt(), 2);
    EXPECT_EQ(QR.value(QStringLiteral("level")).toString(), QStringLiteral("L"));
    EXPECT_EQ(QR.value(QStringLiteral("module")).toInt(), 4);
    // Equal bytes only show what the printer was asked to draw; this shows that a symbol with the
    // same module size and level can be read back to the same text.
    EXPECT_EQ(LeQRCode(Dados, QR.value(QStringLiteral("module")).toInt(), QR.value(QStringLiteral("level")).toString()),
              Dados);

    // the same receipt on a loopback TCP printer, byte for byte
    TcpFalso Tcp;
    TZIVoPosPrinter PT;
    PT.SetModelo(ppEscPosEpson);
    PT.SetPorta(Tcp.NomePorta());
    D->SetPosPrinter(&PT);
    D->ImprimirDANFE();
    // The bytes arrive at their own pace, so the test waits for the last 40 of them before it
    // compares the whole; comparing at once could see a receipt cut short.
    ASSERT_TRUE(Tcp.EsperaRecebido(Bytes.right(40)));
    PT.Desativar();
    EXPECT_EQ(Tcp.Recebido(), Bytes);
}

// One-line items fill the condensed width exactly; fields that take more than the line
// leave the description out and print all the same.
TEST_F(TReciboTeste, ItensEmUmaLinha)
{
    D->ImprimeEmUmaLinha = true;
    // The fixed parts alone now take 4 + 40 + 1 + 3 + 20 + 13 = 81 characters against 64 columns,
    // which leaves no room for a description.
    NFe().Det[1].Prod.cProd = QString(40, u'C');
    NFe().Det[1].Prod.uCom = QString(20, u'U');
    const QStringList T = Le(Imprime()).Textos();
    // 23 characters on the left and 21 on the right leave 20 blanks between them in the 64
    // columns.
    EXPECT_TRUE(T.contains(U("001 P001 PAO FRANCES KG                    2,50 KG X 16,00 40,00"))) << T.join(u'\n').toStdString();
    EXPECT_EQ(T.filter(U("001 P001")).value(0).size(), 64);
    const QString Longa = T.filter(QString(40, u'C')).value(0);
    EXPECT_EQ(Longa, U("002 ") + QString(40, u'C') + u' ' + U(" 4 ") + QString(20, u'U') + U(" X 5,00 20,00"));
    EXPECT_FALSE(Longa.contains(U("REFRIGERANTE")));
}

// Texts of the document print as the characters they are: a product named after tags
// opens no drawer, cuts nothing and prints no picture, and keeps the layout's widths.
TEST_F(TReciboTeste, TagsNoDocumentoSaoTexto)
{
    // a relative picture name is a file of the program folder
    const QString ArquivoLogo = QDir(PastaPrograma()).filePath(QStringLiteral("logo.bmp"));
    QImage Logo(8, 8, QImage::Format_Mono);
    Logo.fill(0);
    ASSERT_TRUE(Logo.save(ArquivoLogo, "BMP"));
    const QString Nome = QStringLiteral("X</abre_gaveta></corte><bmp>logo.bmp</bmp>");
    // the picture is real: the same text printed as the printer's own prints it
    EXPECT_TRUE(Le(Imprime([&] {
        // Activated by hand, because the printer's own Imprimir refuses to work while it is
        // inactive and ControlePorta is off.
        P->Ativar();
        P->Imprimir(Nome.mid(1));
    })).Comandos.contains(QStringLiteral("raster")));

    // The receipt's own cut would send the GS V forbidden below.
    P->CortaPapel = false;
    NFe().Det[0].Prod.xProd = Nome;
    // Four visible characters, padded as such: the unit takes 7 columns, so 3 blanks follow here
    // where KG is followed by 5. A width counted after reading the tag would shift the rest of the
    // line.
    NFe().Det[0].Prod.uCom = QStringLiteral("<n>|");
    NFe().Emit.xNome = QStringLiteral("LOJA <e>");
    // Holds a closing ignorar_tags, so what follows it must still print as it stands.
    NFe().InfAdic.infCpl = QStringLiteral("</ignorar_tags><beep>");
    const Leitura R = Le(Imprime());
    TesteAmbiente::Apaga(ArquivoLogo);
    const QStringList T = R.Textos();
    EXPECT_TRUE(T.contains(U("001 P001 ") + Nome)) << T.join(u'\n').toStdString();
    EXPECT_TRUE(T.contains(U("2,50            <n>|   X 16,00                             40,00")));
    EXPECT_TRUE(T.contains(U("CNPJ: 11.222.333/0001-81 LOJA <e>")));
    EXPECT_TRUE(T.contains(U("</ignorar_tags><beep>")));
    // ESC p pulses the drawer, GS V cuts and ESC ( A sounds the buzzer; raster and column_image
    // stand for pictures.
    for (const char* Proibido : {"ESC p", "GS V", "raster", "column_image", "ESC ( A"})
        EXPECT_FALSE(R.Comandos.contains(QLatin1String(Proibido))) << Proibido;
}

// Variants of the document and the settings, each read back from the bytes.
TEST_F(TReciboTeste, Variantes)
{
    const QString Homologacao = U("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    struct Caso {
        const char* Nome;
        std::function<void(TReciboTeste&)> Prepara;
        std::function<void(const Leitura&)> Confere;
    } Casos[] = {
        {"CPF", [](TReciboTeste& t) { t.NFe().Dest.CNPJCPF = QStringLiteral("12345678909"); },
         [](const Leitura& R) {
             EXPECT_EQ(R.Conta(U("CONSUMIDOR - CPF 123.456.789-09 ")), 1);
             EXPECT_FALSE(R.TemLinhaCom(U("NÃO IDENTIFICADO")));
         }},
        {"CNPJ", [](TReciboTeste& t) { t.NFe().Dest.CNPJCPF = QStringLiteral("11222333000181"); },
         [](const Leitura& R) { EXPECT_EQ(R.Conta(U("CONSUMIDOR - CNPJ 11.222.333/0001-81 ")), 1); }},
        {"estrangeiro",
         [](TReciboTeste& t) {
             t.NFe().Dest.CNPJCPF = QStringLiteral("12345678909");
             // The foreign identification takes precedence: the CPF set above must not appear.
             t.NFe().Dest.idEstrangeiro = QStringLiteral("AB1234");
             t.NFe().Dest.xNome = QStringLiteral("JOHN DOE");
             t.NFe().Dest.EnderDest.xLgr = QStringLiteral("MAIN ST");
             t.NFe().Dest.EnderDest.nro = QStringLiteral("5");
         },
         [](const Leitura& R) {
             EXPECT_EQ(R.Conta(U("CONSUMIDOR - Id. Estrangeiro AB1234 ")), 1);
             EXPECT_EQ(R.Conta(U("JOHN DOE")), 1);
             EXPECT_TRUE(R.TemLinhaCom(U("MAIN ST 5")));
             EXPECT_FALSE(R.TemLinhaCom(U("CPF")));
         }},
        {"homologacao", [](TReciboTeste& t) { t.NFe().Ide.tpAmb = taHomologacao; },
         [Homologacao](const Leitura& R) { EXPECT_EQ(R.Conta(Homologacao), 2); }},
        {"contingencia sem protocolo",
         [](TReciboTeste& t) {
             t.NFe().Ide.tpEmis = teContingencia;
             t.NFe().procNFe.nProt.clear();
         },
         [](const Leitura& R) {
             const Trecho c = R.TrechoCom(U("EMITIDA EM CONTINGÊNCIA"));
             EXPECT_TRUE(c.Expandido && c.Negrito);
             // 20 + 23 + 21 characters fill the 64 columns, the odd one going to the right. The
             // notice appears once between equal signs and once between blanks.
             EXPECT_EQ(R.Conta(QString(20, u'=') + U("Pendente de autorização") + QString(21, u'=')), 1);
             EXPECT_EQ(R.Conta(QString(20, u' ') + U("Pendente de autorização") + QString(21, u' ')), 1);
             EXPECT_EQ(R.Conta(U("EMITIDA EM CONTINGÊNCIA")), 2);
             EXPECT_EQ(R.Conta(U("NFC-e nº 000000010 Série 001 10/05/2019 14:05:09 Via Empresa")), 1);
             // In contingency the label is printed even with no number behind it, whereas the off
             // line case below prints neither the protocol nor its date.
             EXPECT_EQ(R.Conta(U("Protocolo de Autorização: ")), 1);
         }},
        {"offline sem protocolo, via do consumidor",
         [](TReciboTeste& t) {
             t.NFe().Ide.tpEmis = teOffLine;
             t.NFe().procNFe.nProt.clear();
             t.D->ViaConsumidor = true;
         },
         [](const Leitura& R) {
             // the bold tag counts in the width: the copy's name goes to a line of its own
             const QStringList T = R.Textos();
             // Up to Via and its blank the line has 53 characters and Consumidor has 10, so 63
             // would fit the 64 columns; the characters of the tag push it over.
             const int i = int(T.indexOf(U("NFC-e nº 000000010 Série 001 10/05/2019 14:05:09 Via ")));
             EXPECT_GE(i, 0) << T.join(u'\n').toStdString();
             EXPECT_EQ(T.value(i + 1), U("Consumidor"));
             EXPECT_FALSE(R.TemLinhaCom(U("Protocolo de Autorização")));
             EXPECT_FALSE(R.TemLinhaCom(U("Data de Autorização")));
         }},
        {"desconto, troco do componente",
         [](TReciboTeste& t) {
             t.NFe().Total.ICMSTot.vDesc = Currency::FromString(QStringLiteral("5"));
             t.NFe().Total.ICMSTot.vNF = Currency::FromString(QStringLiteral("55"));
             t.D->vTroco = Currency::FromString(QStringLiteral("1.5"));
         },
         [](const Leitura& R) {
             EXPECT_EQ(R.Conta(U("Descontos                                                  -5,00")), 1);
             const Trecho Pagar = R.TrechoCom(U("Valor a Pagar R$"));
             // Half of the 64 columns, since each character is twice as wide: 16 for the label, 11
             // blanks and 5 for the value.
             EXPECT_EQ(Pagar.Texto, U("Valor a Pagar R$           55,00"));
             EXPECT_TRUE(Pagar.Expandido);
             EXPECT_EQ(R.Conta(U("Troco R$                                                    1,50")), 1);
         }},
        {"desconto e acrescimo do item",
         [](TReciboTeste& t) {
             t.NFe().Det[0].Prod.vDesc = Currency::FromString(QStringLiteral("1"));
             t.NFe().Det[1].Prod.vOutro = Currency::FromString(QStringLiteral("0.5"));
         },
         [](const Leitura& R) {
             // Net values of the items: 40,00 - 1,00 = 39,00 here and 20,00 + 0,50 = 20,50 below.
             EXPECT_EQ(R.Conta(U("desconto           -1,00                                   39,00")), 1);
             EXPECT_EQ(R.Conta(U("acréscimo           +0,50                                  20,50")), 1);
         }},
        {"modulo 6 vira 4", [](TReciboTeste& t) { t.P->ConfigQRCode()->SetLarguraModulo(6); },
         [](const Leitura& R) { EXPECT_EQ(R.QRCodes.value(0).value(QStringLiteral("module")).toInt(), 4); }},
        {"modulo 3", [](TReciboTeste& t) { t.P->ConfigQRCode()->SetLarguraModulo(3); },
         [](const Leitura& R) { EXPECT_EQ(R.QRCodes.value(0).value(QStringLiteral("module")).toInt(), 3); }},
        {"QR ao lado em 48 colunas, sem as informacoes do fisco",
         [](TReciboTeste& t) {
             t.D->ImprimeQRCodeLateral = true;
             t.NFe().InfAdic.infAdFisco = QStringLiteral("FISCO;LINHA");
         },
         [](const Leitura& R) {
             // ESC L enters page mode and ESC W sets a print area in it; two areas put the code
             // beside the text.
             EXPECT_EQ(R.Comandos.count(QStringLiteral("ESC L")), 1) << R.Comandos.join(u' ').toStdString();
             EXPECT_EQ(R.Comandos.count(QStringLiteral("ESC W")), 2);
             EXPECT_EQ(R.QRCodes.size(), 1);
             EXPECT_EQ(R.Conta(U("CONSUMIDOR NÃO IDENTIFICADO")), 1);
             EXPECT_EQ(R.Conta(U("NFC-e nº 000000010 Série 001")), 1);
             EXPECT_FALSE(R.TemLinhaCom(U("FISCO")));
         }},
        {"QR ao lado em 42 colunas fica abaixo",
         [](TReciboTeste& t) {
             t.D->ImprimeQRCodeLateral = true;
             // At 42 columns the request for the side layout is dropped: no page mode, and the
             // fisco text left out above is printed, its semicolon acting as a line break.
             t.P->ColunasFonteNormal = 42;
             t.NFe().InfAdic.infAdFisco = QStringLiteral("FISCO;LINHA");
         },
         [](const Leitura& R) {
             EXPECT_FALSE(R.Comandos.contains(QStringLiteral("ESC L")));
             EXPECT_EQ(R.QRCodes.size(), 1);
             EXPECT_EQ(R.Conta(U("FISCO")), 1);
             EXPECT_EQ(R.Conta(U("LINHA")), 1);
         }},
        {"logo ao lado",
         [](TReciboTeste& t) {
             t.D->ImprimeLogoLateral = true;
             t.D->ImprimeNomeFantasia = true;
         },
         [](const Leitura& R) {
             EXPECT_EQ(R.Comandos.count(QStringLiteral("ESC L")), 1);
             // Beside the logo the company's number has no blank after the colon, unlike the
             // full-width heading, which lets the last check tell the two layouts apart.
             EXPECT_TRUE(R.TemLinhaCom(U("CNPJ:11.222.333/0001-81"))) << R.Textos().join(u'\n').toStdString();
             EXPECT_TRUE(R.TemLinhaCom(U("LOJA TESTE")));
             EXPECT_FALSE(R.TemLinhaCom(U("CNPJ: 11.222.333/0001-81 LOJA TESTE LTDA")));
         }},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        // GoogleTest runs SetUp once for the whole test, so the fixture is rebuilt by hand for
        // each case; otherwise a setting such as ViaConsumidor would carry over into the next one.
        TearDown();
        SetUp();
        c.Prepara(*this);
        const Leitura R = Le(Imprime());
        c.Confere(R);
        EXPECT_EQ(P->ConfigQRCode()->Tipo(), 2);
        EXPECT_EQ(P->ConfigQRCode()->ErrorLevel(), 0);
    }
}

// The summary prints no item and gives ImprimeItens back, also when the printer fails.
TEST_F(TReciboTeste, Resumido)
{
    const QStringList T = Le(Imprime([this] { D->ImprimirDANFEResumido(); })).Textos();
    EXPECT_FALSE(T.filter(QStringLiteral("P001")).size()) << T.join(u'\n').toStdString();
    EXPECT_FALSE(T.filter(QStringLiteral("Valor unit.")).size());
    EXPECT_TRUE(T.contains(U("Valor Total R$                                             60,00")));
    EXPECT_TRUE(D->ImprimeItens);

    // The folder does not exist, so the port cannot be opened and the summary fails on its way.
    P->SetPorta(QStringLiteral("FILE:") + TesteAmbiente::PastaTemporaria() + QStringLiteral("/nao/existe/danfe.prn"));
    EXPECT_THROW(D->ImprimirDANFEResumido(), Exception);
    EXPECT_TRUE(D->ImprimeItens);
    // Repeated with false, because the value found before must come back: code that just set it to
    // true would pass the check above and fail here.
    D->ImprimeItens = false;
    EXPECT_THROW(D->ImprimirDANFEResumido(), Exception);
    EXPECT_FALSE(D->ImprimeItens);
}

TEST_F(TReciboTeste, ReciboDeCancelamento)
{
    // InfEvento is what was asked for, RetInfEvento what the authority answered. The receipt takes
    // status and protocol from the answer, and prints as emission the 15:00:00 of the request, not
    // the 15:00:05 of the registration.
    TInfEventoCollectionItem& Ev = Componente->EventoNFe().Evento.New();
    Ev.InfEvento.tpEvento = teCancelamento;
    Ev.InfEvento.chNFe = NFeFixturas::Chave(NFe());
    Ev.InfEvento.dhEvento = QDateTime(QDate(2019, 5, 10), QTime(15, 0, 0));
    Ev.InfEvento.nSeqEvento = 1;
    Ev.InfEvento.versaoEvento = QStringLiteral("1.00");
    Ev.InfEvento.detEvento.xJust = QStringLiteral("Venda cancelada a pedido do cliente");
    Ev.RetInfEvento.tpAmb = taProducao;
    Ev.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    Ev.RetInfEvento.nProt = QStringLiteral("135190000000099");
    Ev.RetInfEvento.dhRegEvento = QDateTime(QDate(2019, 5, 10), QTime(15, 0, 5));

    D->Cancelada = false;
    const Leitura R = Le(Imprime([this] { D->ImprimirEVENTO(); }));
    const QStringList T = R.Textos();
    const QStringList Esperadas = {
        U("Nota Fiscal para Consumidor Final"),
        U("Número: 000000010 Série: 001"),
        U("Valor Documento: R$ 60,00"),
        U("CHAVE ACESSO"),
        FormatarChaveAcesso(NFeFixturas::Chave(NFe())),
        U("EVENTO"),
        U("Evento:    110111"),
        U("Descrição: Cancelamento"),
        U("Orgão:     35"),
        U("Ambiente:  PRODUCAO"),
        U("Emissão:   10/05/2019 15:00:00"),
        U("Status:    Evento registrado e vinculado a NF-e"),
        U("Protocolo: 135190000000099"),
        U("CONSUMIDOR NÃO IDENTIFICADO"),
        U("JUSTIFICATIVA"),
        U("Venda cancelada a pedido do cliente"),
        U("Consulta via leitor de QR Code"),
        U("Protocolo de Autorização"),
        U("135190000000001 10/05/2019 14:06:01"),
    };
    ConfereEmOrdem(T, Esperadas);
    EXPECT_EQ(T.filter(QString(48, u'-')).size(), 5);
    ASSERT_EQ(R.QRCodes.size(), 1);
    EXPECT_EQ(QString::fromLatin1(QByteArray::fromHex(R.QRCodes[0].value(QStringLiteral("data")).toString().toLatin1())),
              NFe().infNFeSupl.qrCode);
    EXPECT_FALSE(D->Cancelada);
}

// The refusals write nothing to any buffer and send nothing.
TEST_F(TReciboTeste, Recusas)
{
    TNFe Solto;
    Solto.Assign(NFe());
    Solto.infNFeSupl.qrCode.clear();
    TZIVoNFeDANFeESCPOS SemNada;
    TZIVoNFeDANFeESCPOS SoImpressora;
    SoImpressora.SetPosPrinter(P.get());
    // The order of the cases matters: the missing event is tried before one is created, and the
    // notes are cleared only after the case that writes to NFe(). The last case supplies the event
    // and the component, so that the printer is the only thing left to miss.
    struct Caso {
        const char* Mensagem;
        std::function<void()> Acao;
    } Casos[] = {
        {"Componente PosPrinter não associado", [&] { SemNada.ImprimirDANFE(&Solto); }},
        {"Componente PosPrinter não associado", [&] { SemNada.ImprimirDANFEResumido(&Solto); }},
        {"Componente ZIVoNFe não atribuído", [&] { SoImpressora.ImprimirDANFE(); }},
        {"Componente ZIVoNFe não atribuído", [&] { SoImpressora.ImprimirDANFE(&Solto); }},
        {"Componente ZIVoNFe não atribuído", [&] { SoImpressora.ImprimirEVENTO(&Solto); }},
        {"Arquivo de Evento não informado!", [&] { D->ImprimirEVENTO(); }},
        {"QRCode muito grande",
         [&] {
             D->ImprimeQRCodeLateral = true;
             // One character beyond the limit: the printer's height calculation takes up to 599.
             NFe().infNFeSupl.qrCode = QString(600, u'A');
             D->ImprimirDANFE();
         }},
        {"XML da NFe não informado, obrigatório para o modelo ESCPOS",
         [&] {
             Componente->NotasFiscais().Clear();
             D->ImprimirDANFECancelado();
         }},
        {"Componente PosPrinter não associado",
         [&] {
             Componente->EventoNFe().Evento.New();
             SemNada.SetZIVoNFe(Componente.get());
             SemNada.ImprimirEVENTO(&Solto);
         }},
    };
    for (const Caso& c : Casos) {
        try {
            c.Acao();
            ADD_FAILURE() << c.Mensagem;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
        }
        // A refusal that came after some lines were queued would leave them for the next print.
        EXPECT_EQ(P->Buffer()->Count(), 0) << c.Mensagem;
    }
    P->Desativar();
    EXPECT_EQ(ArquivoImpresso(Arquivo), QByteArray());

    // the printer's destruction clears the link
    {
        TZIVoPosPrinter Temporaria;
        // Were the link kept, SemNada would point to a printer that is gone once this block ends.
        SemNada.SetPosPrinter(&Temporaria);
    }
    EXPECT_EQ(SemNada.PosPrinter(), nullptr);
}

// A prepared text after the reset, the centred logo and left alignment, then the cut;
// each copy the same bytes.
TEST_F(TReciboTeste, Relatorio)
{
    P->LinhasEntreCupons = 1;
    const QByteArray Bytes =
        Imprime([this] {
        P->Ativar();
        D->ImprimirRelatorio({QStringLiteral("linha 1"), QStringLiteral("<n>2</n>")}, 2, true, true);
    });
    // In order: reset, default line spacing, code page 2, centre, logo, left; then the text, with
    // bold switched on and off around the 2, the line between receipts and the cut. Each copy
    // starts with its own reset, so the expected output is this block twice.
    const QByteArray H = QByteArray::fromHex("1B 40 1B 32 1B 74 02 1B 61 01") + P->PosPrinter()->ComandoLogo() +
                         QByteArray::fromHex("1B 61 00") + "\nlinha 1\n" + QByteArray::fromHex("1B 21 08") + "2" +
                         QByteArray::fromHex("1B 21 00") + "\n \n" + QByteArray::fromHex("1D 56 00") + "\n\n";
    EXPECT_EQ(Bytes, H + H);

    const QByteArray SemLogo = Imprime([this] {
        P->Ativar();
        D->ImprimirRelatorio({QStringLiteral("x")}, 1, false, false);
    });
    EXPECT_EQ(SemLogo, QByteArray::fromHex("1B 40 1B 32 1B 74 02 1B 61 00") + "\nx\n \n\n\n");
}

}  // namespace

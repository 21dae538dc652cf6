// A Sintegra file with one record of every register, read back field by field by an
// independent slicer written from the published position tables, and kept as a golden file.
#include "sintegra/ZIVoSintegra.h"

#include "Ambiente.h"
#include "ImpressaoQt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SintegraArquivoCompletoTestCasos {

namespace {

// Pads but never cuts: Esq("UN", 6) gives UN and four blanks, while a text longer than Largura
// comes back whole and could not equal a field of that width. The width counts characters, not
// UTF-8 bytes, so the ã of "São Paulo" takes one place, as it does in the single-byte CP1252 file.
QString Esq(const QString& Texto, int Largura) { return Texto.leftJustified(Largura, u' '); }
// Stands for the filler at the end of many layouts and for text fields the test leaves unset, such
// as Placa3 of record 88T.
QString Brancos(int Largura) { return QString(Largura, u' '); }
// Stands for amounts left unset, and for the left fill in front of a number, as in the product
// code of 88STITNF.
QString Zeros(int Largura) { return QString(Largura, u'0'); }

// T has to be named by the caller, since no argument mentions it; the list and the callback types
// are deduced. The callback runs before Novo returns, so a lambda that captures a local by
// reference can be passed without outliving it.
template <class T, class Lista, class F>
void Novo(Lista& L, F Preenche)
{
    // A field the callback does not touch keeps what T's default construction gave it. Some
    // expectations rest on that: Isentas and Outras of record 61 are never set and must be written
    // as 13 zeros.
    auto r = std::make_unique<T>();
    Preenche(*r);
    // Ownership passes to the list here and r is left empty, so the record has to be filled before
    // this step.
    L.Add(std::move(r));
}

// Gives S one record of each kind that takes data. Records 10, 11, 88EC and 88SF exist once and
// are filled through references the component hands out; the others go into lists through Novo.
// Inputs come both punctuated and bare, and both short and full width, while Esperados holds the
// form each must have in the file. A value changed here has to be changed there and in the golden
// file too, and a record added also alters OrdemDosTipos and Pares90.
void PreencheTudo(TZIVoSintegra& S)
{
    // These switches are set before the file is generated. No record is filled below for 88SME and
    // 88SMS, yet one line of each is expected, carrying the CNPJ of record 10 and a fixed text.
    S.SetInforma88EAN(true);
    S.SetInforma88SME(true);
    S.SetInforma88SMS(true);
    S.SetInforma88C(true);
    S.SetInformaSapiMG(true);

    // The CNPJ and Inscricao given here come back in other places: both in each of the three 90
    // lines, and the CNPJ in the 88SME and 88SMS lines as well. Punctuation must go, so
    // 12.345.678/0001-95 is expected as 12345678000195.
    TRegistro10& r10 = S.Registro10();
    r10.CNPJ = "12.345.678/0001-95";
    r10.Inscricao = "110.042.490.114";
    r10.RazaoSocial = "Loja Exemplo Ltda";
    // The ã matters: the golden file test looks for this name with the single byte E3, so another
    // city would need that check changed.
    r10.Cidade = "São Paulo";
    r10.Estado = "SP";
    // Expected as the ten digits 1134567890. Record 11 gets the same text but has a field of
    // twelve, where it must read 001134567890.
    r10.Telefone = "(11) 3456-7890";
    r10.DataInicial = QDate(2015, 3, 1);
    r10.DataFinal = QDate(2015, 3, 31);
    r10.CodigoConvenio = "3";
    r10.NaturezaInformacoes = "3";
    r10.FinalidadeArquivo = "1";

    // Number fields given as text are filled with zeros on the left: "123" becomes 00123 in a
    // field of five, and the Cep loses its hyphen to become 01234567.
    TRegistro11& r11 = S.Registro11();
    r11.Endereco = "Rua das Flores";
    r11.Numero = "123";
    r11.Complemento = "Loja 2";
    r11.Bairro = "Centro";
    r11.Cep = "01234-567";
    r11.Responsavel = "Maria Souza";
    r11.Telefone = "(11) 3456-7890";

    // The document of this record, number 123 of the same CNPJ, is taken up again by records 54,
    // 88C, 88D and 88T, some of which give the CNPJ without punctuation and the model as "01". All
    // must end up with the same text in the file.
    Novo<TRegistro50>(S.Registros50(), [](TRegistro50& r) {
        r.CPFCNPJ = "98.765.432/0001-10";
        r.Inscricao = "ISENTO";
        r.DataDocumento = QDate(2015, 3, 2);
        r.UF = "RJ";
        r.Modelo = "1";
        r.Serie = "1";
        r.Numero = "123";
        // The dot is dropped on writing: 5.102 becomes 5102, which fills the four positions.
        // Record 53 gives its code already without the dot.
        r.Cfop = "5.102";
        r.EmissorDocumento = "P";
        r.ValorContabil = 1234.56;
        r.BasedeCalculo = 1000;
        r.Icms = 180;
        // A value that shows whether cents are rounded: in binary floating point 0.29 * 100 is
        // 28.999999999999996, so cutting off the fraction would write 28 where 29 is expected.
        r.Isentas = 0.29;
        r.Outras = 54.56;
        r.Aliquota = 18;
        r.Situacao = "N";
    });
    // Amounts take two implied decimals in 13 digits, so 1.5 is expected as 0000000000150. The
    // number 4567 is filled to six digits, 004567.
    Novo<TRegistro51>(S.Registros51(), [](TRegistro51& r) {
        r.CPFCNPJ = "11.111.111/0001-11";
        r.Inscricao = "123456789";
        r.DataDocumento = QDate(2015, 3, 3);
        r.Estado = "MG";
        r.Serie = "A";
        r.Numero = "4567";
        r.CFOP = "1.101";
        r.ValorContabil = 500;
        r.ValorIpi = 50;
        r.ValorIsentas = 1.5;
        r.ValorOutras = 2;
        r.Situacao = "S";
    });
    Novo<TRegistro53>(S.Registros53(), [](TRegistro53& r) {
        r.CPFCNPJ = "22.222.222/0001-22";
        // Blanks inside the text go as well as the hyphen: the result is 22222222, left-aligned in
        // 14 positions.
        r.Inscricao = "22 222-222";
        r.DataDocumento = QDate(2015, 3, 4);
        r.Estado = "PR";
        r.Modelo = "55";
        // The blank in front must be trimmed before the series is aligned in its three positions,
        // giving "1" and two blanks; padding alone would leave the digit in the middle.
        r.Serie = " 1 ";
        // Seven digits for a field of six. The last six are kept, so 876543 is expected; keeping
        // the first six would give 987654.
        r.Numero = "9876543";
        r.CFOP = "5405";
        r.Emitente = "T";
        r.BaseST = 100;
        r.IcmsRetido = 7.25;
        r.Despesas = 3.1;
        r.Situacao = "N";
        r.CodigoAntecipacao = "1";
    });
    // Quantities here have three implied decimals and amounts two: 2.5 becomes 00000002500 in 11
    // digits, while 10.99 becomes 000000001099 in 12. The rate 7 also has two decimals, hence
    // 0700.
    Novo<TRegistro54>(S.Registros54(), [](TRegistro54& r) {
        r.CPFCNPJ = "98765432000110";
        r.Modelo = "1";
        r.Serie = "1";
        r.Numero = "123";
        r.CFOP = "5.102";
        r.CST = "000";
        r.NumeroItem = 1;
        r.Codigo = "7891234567895";
        r.Descricao = "Refrigerante Cola 2L";
        r.Quantidade = 2.5;
        r.Valor = 10.99;
        r.ValorDescontoDespesa = 0.5;
        r.BasedeCalculo = 21.98;
        r.BaseST = 0;
        r.ValorIpi = 1.1;
        r.Aliquota = 7;
    });
    // Added before record 56, but the file must hold 56 first, right after 54, so the order of the
    // calls in this function does not decide the order of the lines.
    Novo<TRegistro55>(S.Registros55(), [](TRegistro55& r) {
        r.CNPJ = "33.333.333/0001-33";
        r.Inscricao = "333.333.333";
        r.DataPagamento = QDate(2015, 3, 10);
        r.UF = "SP";
        r.UFFavorecida = "RJ";
        // An integer, filled to three digits: 001. The branch number below already has its four.
        r.Banco = 1;
        r.Agencia = 1234;
        r.Numero = "GNRE-001";
        r.Valor = 99.9;
        r.Vencimento = QDate(2015, 3, 15);
        r.MesAno = "032015";
        r.NumeroConvenio = "CONV 1";
    });
    Novo<TRegistro56>(S.Registros56(), [](TRegistro56& r) {
        r.Cnpj = "44.444.444/0001-44";
        r.Modelo = "1";
        r.Serie = "1";
        r.Numero = "123";
        r.Cfop = "5.102";
        r.Cst = "000";
        r.NumeroItem = 1;
        r.Codigo = "7891234567895";
        r.TipoOperacao = "1";
        r.CnpjConcessionaria = "55.555.555/0001-55";
        r.Ipi = 5;
        // The blank has to be removed from the middle, which brings the text to the 17 characters
        // of the field. With it left in, the text would be 18 long and would not fit.
        r.Chassi = "9BW ZZZ377VT004251";
    });
    // Records 60M, 60A, 60D and 60I share this day and the same NumSerie. Their lambdas capture it
    // by reference, which holds because Novo calls them at once.
    const QDate dia(2015, 3, 5);
    // The counters have different widths: 100 becomes 000100 and CRO becomes 002. Amounts take 16
    // digits in this record, so 1500.75 is expected as 0000000000150075.
    Novo<TRegistro60M>(S.Registros60M(), [&](TRegistro60M& r) {
        r.Emissao = dia;
        r.NumSerie = "BE0123456789";
        r.NumOrdem = 1;
        r.ModeloDoc = "2D";
        r.CooInicial = 100;
        r.CooFinal = 200;
        r.CRZ = 15;
        r.CRO = 2;
        r.VendaBruta = 1500.75;
        r.ValorGT = 123456.78;
    });
    Novo<TRegistro60A>(S.Registros60A(), [&](TRegistro60A& r) {
        r.Emissao = dia;
        r.NumSerie = "BE0123456789";
        // Given with a decimal comma, which must be dropped to leave 1800. The 60D record below
        // gives 1800 directly and expects the same text.
        r.StAliquota = "18,00";
        r.Valor = 300;
    });
    // Quantity and amounts scale differently: 3 becomes 3000 with three decimals, and 30 becomes
    // 3000 with two, but in 13 and 16 digits. ValorIcms goes back to 13 digits, so widths cannot
    // be carried over from one field to the next.
    Novo<TRegistro60D>(S.Registros60D(), [&](TRegistro60D& r) {
        r.Emissao = dia;
        r.NumSerie = "BE0123456789";
        r.Codigo = "7891234567895";
        r.Quantidade = 3;
        r.Valor = 30;
        r.BaseDeCalculo = 30;
        r.StAliquota = "1800";
        r.ValorIcms = 5.4;
    });
    // Valor and BaseDeCalculo are both 10, yet the first is expected in 13 digits and the second
    // in 12.
    Novo<TRegistro60I>(S.Registros60I(), [&](TRegistro60I& r) {
        r.Emissao = dia;
        r.NumSerie = "BE0123456789";
        r.ModeloDoc = "2D";
        r.Cupom = "150";
        r.Item = 1;
        r.Codigo = "7891234567895";
        r.Quantidade = 1;
        r.Valor = 10;
        r.BaseDeCalculo = 10;
        // A letter in place of a rate is left-aligned and filled with blanks, F and three blanks,
        // and not with zeros as a number would be.
        r.StAliquota = "F";
        r.ValorIcms = 0;
    });
    // Covers a month and has no day or NumSerie, unlike the other four records of kind 60. The
    // five count together as 60 in the first 90 line, 6000000005.
    Novo<TRegistro60R>(S.Registros60R(), [](TRegistro60R& r) {
        r.MesAno = "032015";
        r.Codigo = "7891234567895";
        r.Qtd = 10;
        r.Valor = 100;
        r.BaseDeCalculo = 100;
        r.Aliquota = "1800";
    });
    // SubSerie, Isentas and Outras are not set, so two blanks and twice 13 zeros are expected.
    // Valor has 13 digits while ValorIcms has 12, which makes 14 come out as 000000001400.
    Novo<TRegistro61>(S.Registros61(), [](TRegistro61& r) {
        r.Emissao = QDate(2015, 3, 6);
        r.Modelo = "65";
        r.Serie = "U";
        r.NumOrdemInicial = 1;
        r.NumOrdemFinal = 25;
        r.Valor = 250;
        r.BaseDeCalculo = 200;
        r.ValorIcms = 14;
        r.Aliquota = 7;
    });
    Novo<TRegistro61R>(S.Registros61R(), [](TRegistro61R& r) {
        // One digit short: the month must gain its zero and read 032015, the same form record 60R
        // gets from a full six characters.
        r.MesAno = "32015";
        r.Codigo = "7894900011517";
        r.Qtd = 4;
        r.Valor = 20;
        // Equals Qtd times Valor, 4 x 20, so Valor is the price of one unit here. In the file they
        // are 0000000000002000 and 0000000000008000.
        r.BaseDeCalculo = 80;
        r.Aliquota = 7;
    });
    // Series takes one position and sub-series two in this record, against three for the series in
    // record 50. ValorContabil has 13 digits but BasedeCalculo and Icms have 14, so the same 80 is
    // expected in two lengths.
    Novo<TRegistro70>(S.Registros70(), [](TRegistro70& r) {
        r.CPFCNPJ = "66.666.666/0001-66";
        r.Inscricao = "666666666";
        r.DataDocumento = QDate(2015, 3, 7);
        r.UF = "SP";
        r.Modelo = "8";
        r.Serie = "U";
        r.SubSerie = "1";
        r.Numero = "321";
        r.Cfop = "1.352";
        r.ValorContabil = 80;
        r.BasedeCalculo = 80;
        r.Icms = 9.6;
        r.CifFobOutros = "1";
        r.Situacao = "N";
    });
    // Names two documents: the one of record 70, repeated with a bare CNPJ and the model as "08",
    // and in the fields ending in NF the note it refers to. The series of that note has three
    // positions, the other only one.
    Novo<TRegistro71>(S.Registros71(), [](TRegistro71& r) {
        r.CPFCNPJ = "66666666000166";
        r.Inscricao = "666666666";
        r.DataDocumento = QDate(2015, 3, 7);
        r.UF = "SP";
        r.Modelo = "08";
        r.Serie = "U";
        r.SubSerie = "1";
        r.Numero = "321";
        r.UFNF = "MG";
        r.CPFCNPJNF = "77.777.777/0001-77";
        r.InscricaoNF = "777777777";
        r.DataNF = QDate(2015, 3, 1);
        r.ModeloNF = "1";
        r.SerieNF = "1";
        r.NumeroNF = "555";
        r.ValorNF = 1000;
    });
    Novo<TRegistro74>(S.Registros74(), [](TRegistro74& r) {
        // Lies before the period declared in record 10 and must still be written as it stands,
        // 20141231.
        r.Data = QDate(2014, 12, 31);
        r.Codigo = "7891234567895";
        // With three decimals 12 becomes 0000000012000, the same text the 120 of ValorProduto
        // gives with two decimals. The two fields differ in scale, not in width.
        r.Quantidade = 12;
        r.ValorProduto = 120;
        r.CodigoPosse = "1";
        r.CNPJPossuidor = "12345678000195";
        r.InscricaoPossuidor = "110042490114";
        r.UFPossuidor = "SP";
    });
    // AliquotaIpi, Reducao and BaseST stay unset and are expected as 5, 5 and 13 zeros. The ICMS
    // rate next to them has only four digits, 1800.
    Novo<TRegistro75>(S.Registros75(), [](TRegistro75& r) {
        r.DataInicial = QDate(2015, 3, 1);
        r.DataFinal = QDate(2015, 3, 31);
        r.Codigo = "7891234567895";
        r.NCM = "22021000";
        // The two blanks in front must be trimmed, so that the text starts at the first position
        // of its 53.
        r.Descricao = "  Refrigerante Cola 2L";
        r.Unidade = "UN";
        r.AliquotaICMS = 18;
    });
    Novo<TRegistro76>(S.Registros76(), [](TRegistro76& r) {
        r.CPFCNPJ = "88.888.888/0001-88";
        r.Inscricao = "888888888";
        // Model and number are integers in records 76 and 77, not text. The number is filled to
        // ten digits, 0000004321.
        r.Modelo = 21;
        r.Serie = "U";
        r.Numero = 4321;
        r.Cfop = "5.303";
        // Written as the digit 2; the trRessarcimento of record 77 is written as 3.
        r.TipoReceita = trTerceiros;
        r.DataDocumento = QDate(2015, 3, 8);
        r.Uf = "SP";
        r.ValorTotal = 150;
        r.BasedeCalculo = 150;
        r.Icms = 37.5;
        // Whole percent in two positions here and in record 77: 25 is expected as 25, not as 2500,
        // the scale used by the rates of records 50, 54 and 75.
        r.Aliquota = 25;
        r.Situacao = "N";
    });
    // Same CNPJ, series and number as record 76 but model 22. The product code has 11 positions
    // here against 14 in the other records that carry one as text, and the unset ValorDesconto
    // must give 12 zeros.
    Novo<TRegistro77>(S.Registros77(), [](TRegistro77& r) {
        r.CPFCNPJ = "88888888000188";
        r.Modelo = 22;
        r.Serie = "U";
        r.Numero = 4321;
        r.Cfop = "5303";
        r.TipoReceita = trRessarcimento;
        r.NumeroItem = 2;
        r.Codigo = "SRV01";
        r.Quantidade = 1;
        r.ValorServico = 150;
        r.BaseDeCalculo = 150;
        r.Aliquota = 25;
        r.CNPJMF = "99.999.999/0001-99";
        r.NumeroTerminal = 7;
    });
    Novo<TRegistro85>(S.Registros85(), [](TRegistro85& r) {
        // Without the hyphen the eleven digits 21501234567 fill the field exactly.
        r.Declaracao = "2150123456-7";
        r.DataDeclaracao = QDate(2015, 3, 9);
        r.NaturezaExportacao = "1";
        r.RegistroExportacao = "150123456001";
        r.DataRegistro = QDate(2015, 3, 9);
        r.Conhecimento = "CONH123";
        r.DataConhecimento = QDate(2015, 3, 10);
        r.TipoConhecimento = "1";
        // Filled to four digits, 0249. TipoConhecimento just above is likewise expected as 01.
        r.Pais = "249";
        r.DataAverbacao = QDate(2015, 3, 11);
        r.NumeroNotaFiscal = "777";
        r.DataNotaFiscal = QDate(2015, 3, 8);
        r.Modelo = "1";
        r.Serie = "1";
    });
    // Tied to record 85 by the same export number and note 777. Quantity has three decimals in 11
    // digits, 00000100000 for 100, while the unit price 2.5 has two, 000000000250.
    Novo<TRegistro86>(S.Registros86(), [](TRegistro86& r) {
        r.RegistroExportacao = "150123456001";
        r.DataRegistro = QDate(2015, 3, 9);
        r.CPFCNPJ = "12345678000195";
        r.Inscricao = "110042490114";
        r.UF = "SP";
        r.NumeroNotaFiscal = "777";
        r.DataDocumento = QDate(2015, 3, 8);
        r.Modelo = "01";
        r.Serie = "1";
        r.Codigo = "7891234567895";
        r.Quantidade = 100;
        r.ValorUnitario = 2.5;
        r.ValorTotalProduto = 250;
        r.Relacionamento = "1";
    });
    Novo<TRegistro88Ean>(S.Registros88Ean(), [](TRegistro88Ean& r) {
        r.VersaoEan = ean13;
        // A number in this record, so it is right-aligned with zeros, 00000000000789. The bar code
        // below is text of the same width and is left-aligned with a blank at its end.
        r.Codigo = 789;
        r.Descricao = "Refrigerante Cola 2L";
        r.Unidade = "UN";
        r.CodigoBarras = "7891234567895";
    });
    // Phones are treated as text in 88EC and 88SF: 1133334444 is followed by one blank in its 11
    // positions, where record 11 puts zeros in front.
    TRegistro88EC& ec = S.Registro88EC();
    ec.NomeContabilista = "José Contador";
    ec.CPFContabilista = "123.456.789-09";
    ec.CRCContabilista = "SP123456";
    ec.TelefoneContabilista = "1133334444";
    ec.EmailContabilista = "contador@exemplo.com.br";
    ec.AlteraContabilista = 1;
    TRegistro88SF& sf = S.Registro88SF();
    sf.NomeEmpresa = "Software House Ltda";
    sf.CNPJEmpresa = "01.234.567/0001-89";
    sf.CPFTecnico = "987.654.321-00";
    sf.TelefoneEmpresa = "1144445555";
    sf.EmailEmpresa = "suporte@exemplo.com.br";
    // Zero is a value to write and not a missing one: the digit 0 is expected, as 1 is for
    // AlteraContabilista.
    sf.AlteraEmpresa = 0;
    // The quantity 2 becomes 00000002000 with three decimals, and the amounts take two in 12
    // digits, so 0.7 is expected as 000000000070.
    Novo<TRegistro88C>(S.Registros88C(), [](TRegistro88C& r) {
        r.CPFCNPJ = "98765432000110";
        r.Modelo = "1";
        r.Serie = "1";
        r.Numero = "123";
        r.CFOP = "5.405";
        r.NumeroItem = 1;
        r.Codigo = "7891234567895";
        r.Quantidade = 2;
        r.BaseST = 20;
        r.ValorIcmsSTRepassar = 1;
        r.ValorIcmsSTComplementar = 0.5;
        r.BasedeCalculoRetencao = 10;
        r.ValorParcelaImpostoRetido = 0.7;
    });
    Novo<TRegistro88D>(S.Registros88D(), [](TRegistro88D& r) {
        r.CPFCNPJ = "98765432000110";
        r.Inscricao = "ISENTO";
        r.UF = "RJ";
        r.Modelo = "01";
        r.Serie = "1";
        r.Numero = "123";
        r.EmissorDocumento = "P";
        r.DataDocumento = QDate(2015, 3, 2);
        r.DataSaidaEntrada = QDate(2015, 3, 3);
        r.CNPJLocalSaida = "12345678000195";
        r.UFLocalSaida = "SP";
        r.IeLocalSaida = "110.042.490.114";
        r.CNPJLocalEntrega = "98765432000110";
        r.UFLocalEntrega = "RJ";
        r.IeLocalEntrega = "ISENTO";
    });
    // The two codes are free text, left-aligned in 14 positions, so their letters and inner zeros
    // stay as given.
    Novo<TRegistro88E>(S.Registros88E(), [](TRegistro88E& r) {
        r.CPFCNPJ = "12345678000195";
        r.Inscricao = "110042490114";
        r.CodigoInformate = "INF01";
        r.CodigoSefaz = "SEFAZ01";
    });
    // Only two of the three plates are filled. Placa3 and UFPlaca3 must then come out as seven and
    // two blanks, which keeps the filler after them in its place.
    Novo<TRegistro88T>(S.Registros88T(), [](TRegistro88T& r) {
        r.CPFCNPJ = "98765432000110";
        r.DataDocumento = QDate(2015, 3, 2);
        r.UF = "RJ";
        r.Modelo = "01";
        r.Serie = "1";
        r.Numero = "123";
        r.EmissorDocumento = "P";
        r.CifFob = "1";
        r.CPFCNPJFrete = "55.555.555/0001-55";
        r.UFFrete = "SP";
        r.IeFrete = "555.555.555";
        r.Modal = 1;
        r.Placa1 = "ABC1234";
        r.UFPlaca1 = "SP";
        r.Placa2 = "DEF5678";
        r.UFPlaca2 = "RJ";
    });
    // Amounts have 13 digits here: 5 becomes 0000000000500 and 60 becomes 0000000006000, next to a
    // quantity with three decimals, 0000000012000.
    Novo<TRegistro88SP02>(S.Registros88SP02(), [](TRegistro88SP02& r) {
        r.DataEstoque = QDate(2014, 12, 31);
        r.CodProduto = "7891234567895";
        r.Descricao = "Refrigerante Cola 2L";
        r.UnidadeMedida = "UN";
        r.Quantidade = 12;
        r.ValorUnitario = 5;
        r.ValorTotal = 60;
        r.CodigoPosse = "1";
        r.Cnpj = "12345678000195";
        r.Ie = "110.042.490.114";
        r.Uf = "SP";
    });
    // Isentas and Outras are left unset and expected as zeros. Two rates appear, 12 and 18, so
    // 1200 and 1800 show whether Aliquota and AliquotaInterna keep their own places.
    Novo<TRegistro88SP03>(S.Registros88SP03(), [](TRegistro88SP03& r) {
        r.Cnpj = "98765432000110";
        r.Ie = "ISENTO";
        r.DataRecebimento = QDate(2015, 3, 3);
        r.Uf = "RJ";
        r.Modelo = "55";
        r.Serie = "1";
        r.Numero = "4242";
        r.Cfop = "1102";
        r.Emitente = "T";
        r.ValorTotal = 100;
        r.BaseCalculo = 100;
        r.ValorIcms = 12;
        r.Aliquota = 12;
        r.Situacao = "N";
        r.BeneficioFiscal = "0";
        r.AliquotaInterna = 18;
        r.DataEmissao = QDate(2015, 3, 2);
        r.MicroEmpresa = "N";
    });
    // Breaks two habits of the other records: the quantity has two decimals, 12 giving
    // 0000000001200, and the product code is filled with a zero on the left, 07891234567895,
    // instead of a blank on the right.
    Novo<TRegistro88STES>(S.Registros88STES(), [](TRegistro88STES& r) {
        r.CNPJ = "12345678000195";
        r.DataInventario = QDate(2014, 12, 31);
        r.CodigoProduto = "7891234567895";
        r.Quantidade = 12;
        r.VlrICMSST = 3.6;
        r.VlrICMSOP = 21.6;
    });
    // The note number has nine digits here, 000004242, against six in 88SP03 for the same note.
    // The product code is filled to 60 positions with 47 zeros in front, and the quantity has two
    // decimals as in 88STES.
    Novo<TRegistro88STITNF>(S.Registros88STITNF(), [](TRegistro88STITNF& r) {
        r.CNPJ = "98765432000110";
        r.Modelo = "55";
        r.Serie = "1";
        r.Numero = "4242";
        r.CFOP = "1403";
        r.CST = "060";
        r.NumeroItem = 7;
        r.DataEntrada = QDate(2015, 3, 3);
        r.CodigoProduto = "7891234567895";
        r.Quantidade = 12;
        r.VlrProduto = 60;
        r.BaseICMSOP = 60;
        r.BaseICMSST = 72;
        r.AliquotaICMSOP = 12;
        r.AliquotaICMSST = 18;
        // Given in eleven groups of four; the blanks must go to leave the 44 digits of the key.
        r.ChaveNFE = "3515 0398 7654 3200 0110 5500 1000 0042 4210 0000 4242";
    });
}

// One expected field. Tipo and Campo together are the key and must match the names the slicer
// prints. A pair may occur only once: the lookup stops at the first match, and a second entry
// would also make the final count of checked fields fall short.
struct TEsperado {
    const char* Tipo;
    const char* Campo;
    QString Valor;
};

// Every field of the file above, worked out by hand from the layouts.
const QList<TEsperado>& Esperados()
{
    // Static so that the list is built once and every call answers the same object. The search in
    // the test takes begin() and end() from separate calls, which would not belong together if
    // each call built a list of its own.
    static const QList<TEsperado> e = {
        {"10", "CNPJ", "12345678000195"},
        {"10", "Inscricao", Esq("110042490114", 14)},
        {"10", "RazaoSocial", Esq("Loja Exemplo Ltda", 35)},
        {"10", "Cidade", Esq("São Paulo", 30)},
        {"10", "Estado", "SP"},
        {"10", "Telefone", "1134567890"},
        {"10", "DataInicial", "20150301"},
        {"10", "DataFinal", "20150331"},
        {"10", "CodigoConvenio", "3"},
        {"10", "NaturezaInformacoes", "3"},
        {"10", "FinalidadeArquivo", "1"},

        {"11", "Endereco", Esq("Rua das Flores", 34)},
        {"11", "Numero", "00123"},
        {"11", "Complemento", Esq("Loja 2", 22)},
        {"11", "Bairro", Esq("Centro", 15)},
        {"11", "Cep", "01234567"},
        {"11", "Responsavel", Esq("Maria Souza", 28)},
        {"11", "Telefone", "001134567890"},

        {"50", "CPFCNPJ", "98765432000110"},
        {"50", "Inscricao", Esq("ISENTO", 14)},
        {"50", "DataDocumento", "20150302"},
        {"50", "UF", "RJ"},
        {"50", "Modelo", "01"},
        {"50", "Serie", "1  "},
        {"50", "Numero", "000123"},
        {"50", "Cfop", "5102"},
        {"50", "EmissorDocumento", "P"},
        {"50", "ValorContabil", "0000000123456"},
        {"50", "BasedeCalculo", "0000000100000"},
        {"50", "Icms", "0000000018000"},
        {"50", "Isentas", "0000000000029"},
        {"50", "Outras", "0000000005456"},
        {"50", "Aliquota", "1800"},
        {"50", "Situacao", "N"},

        {"51", "CPFCNPJ", "11111111000111"},
        {"51", "Inscricao", Esq("123456789", 14)},
        {"51", "DataDocumento", "20150303"},
        {"51", "Estado", "MG"},
        {"51", "Serie", "A  "},
        {"51", "Numero", "004567"},
        {"51", "CFOP", "1101"},
        {"51", "ValorContabil", "0000000050000"},
        {"51", "ValorIpi", "0000000005000"},
        {"51", "ValorIsentas", "0000000000150"},
        {"51", "ValorOutras", "0000000000200"},
        {"51", "brancos", Brancos(20)},
        {"51", "Situacao", "S"},

        {"53", "CPFCNPJ", "22222222000122"},
        {"53", "Inscricao", Esq("22222222", 14)},
        {"53", "DataDocumento", "20150304"},
        {"53", "Estado", "PR"},
        {"53", "Modelo", "55"},
        {"53", "Serie", "1  "},
        {"53", "Numero", "876543"},
        {"53", "CFOP", "5405"},
        {"53", "Emitente", "T"},
        {"53", "BaseST", "0000000010000"},
        {"53", "IcmsRetido", "0000000000725"},
        {"53", "Despesas", "0000000000310"},
        {"53", "Situacao", "N"},
        {"53", "CodigoAntecipacao", "1"},
        {"53", "brancos", Brancos(29)},

        {"54", "CPFCNPJ", "98765432000110"},
        {"54", "Modelo", "01"},
        {"54", "Serie", "1  "},
        {"54", "Numero", "000123"},
        {"54", "CFOP", "5102"},
        {"54", "CST", "000"},
        {"54", "NumeroItem", "001"},
        {"54", "Codigo", Esq("7891234567895", 14)},
        {"54", "Quantidade", "00000002500"},
        {"54", "Valor", "000000001099"},
        {"54", "ValorDescontoDespesa", "000000000050"},
        {"54", "BasedeCalculo", "000000002198"},
        {"54", "BaseST", "000000000000"},
        {"54", "ValorIpi", "000000000110"},
        {"54", "Aliquota", "0700"},

        {"56", "Cnpj", "44444444000144"},
        {"56", "Modelo", "01"},
        {"56", "Serie", "1  "},
        {"56", "Numero", "000123"},
        {"56", "Cfop", "5102"},
        {"56", "Cst", "000"},
        {"56", "NumeroItem", "001"},
        {"56", "Codigo", Esq("7891234567895", 14)},
        {"56", "TipoOperacao", "1"},
        {"56", "CnpjConcessionaria", "55555555000155"},
        {"56", "Ipi", "0500"},
        {"56", "Chassi", "9BWZZZ377VT004251"},
        {"56", "brancos", Brancos(39)},

        {"55", "CNPJ", "33333333000133"},
        {"55", "Inscricao", Esq("333333333", 14)},
        {"55", "DataPagamento", "20150310"},
        {"55", "UF", "SP"},
        {"55", "UFFavorecida", "RJ"},
        {"55", "Banco", "001"},
        {"55", "Agencia", "1234"},
        {"55", "Numero", Esq("GNRE-001", 20)},
        {"55", "Valor", "0000000009990"},
        {"55", "Vencimento", "20150315"},
        {"55", "MesAno", "032015"},
        {"55", "NumeroConvenio", Esq("CONV 1", 30)},

        {"60M", "Emissao", "20150305"},
        {"60M", "NumSerie", Esq("BE0123456789", 20)},
        {"60M", "NumOrdem", "001"},
        {"60M", "ModeloDoc", "2D"},
        {"60M", "CooInicial", "000100"},
        {"60M", "CooFinal", "000200"},
        {"60M", "CRZ", "000015"},
        {"60M", "CRO", "002"},
        {"60M", "VendaBruta", "0000000000150075"},
        {"60M", "ValorGT", "0000000012345678"},
        {"60M", "brancos", Brancos(37)},

        {"60A", "Emissao", "20150305"},
        {"60A", "NumSerie", Esq("BE0123456789", 20)},
        {"60A", "StAliquota", "1800"},
        {"60A", "Valor", "000000030000"},
        {"60A", "brancos", Brancos(79)},

        {"60D", "Emissao", "20150305"},
        {"60D", "NumSerie", Esq("BE0123456789", 20)},
        {"60D", "Codigo", Esq("7891234567895", 14)},
        {"60D", "Quantidade", "0000000003000"},
        {"60D", "Valor", "0000000000003000"},
        {"60D", "BaseDeCalculo", "0000000000003000"},
        {"60D", "StAliquota", "1800"},
        {"60D", "ValorIcms", "0000000000540"},
        {"60D", "brancos", Brancos(19)},

        {"60I", "Emissao", "20150305"},
        {"60I", "NumSerie", Esq("BE0123456789", 20)},
        {"60I", "ModeloDoc", "2D"},
        {"60I", "Cupom", "000150"},
        {"60I", "Item", "001"},
        {"60I", "Codigo", Esq("7891234567895", 14)},
        {"60I", "Quantidade", "0000000001000"},
        {"60I", "Valor", "0000000001000"},
        {"60I", "BaseDeCalculo", "000000001000"},
        {"60I", "StAliquota", "F   "},
        {"60I", "ValorIcms", "000000000000"},
        {"60I", "brancos", Brancos(16)},

        {"60R", "MesAno", "032015"},
        {"60R", "Codigo", Esq("7891234567895", 14)},
        {"60R", "Qtd", "0000000010000"},
        {"60R", "Valor", "0000000000010000"},
        {"60R", "BaseDeCalculo", "0000000000010000"},
        {"60R", "Aliquota", "1800"},
        {"60R", "brancos", Brancos(54)},

        {"61", "brancos1", Brancos(28)},
        {"61", "Emissao", "20150306"},
        {"61", "Modelo", "65"},
        {"61", "Serie", "U  "},
        {"61", "SubSerie", "  "},
        {"61", "NumOrdemInicial", "000001"},
        {"61", "NumOrdemFinal", "000025"},
        {"61", "Valor", "0000000025000"},
        {"61", "BaseDeCalculo", "0000000020000"},
        {"61", "ValorIcms", "000000001400"},
        {"61", "Isentas", Zeros(13)},
        {"61", "Outras", Zeros(13)},
        {"61", "Aliquota", "0700"},
        {"61", "brancos2", " "},

        {"61R", "MesAno", "032015"},
        {"61R", "Codigo", Esq("7894900011517", 14)},
        {"61R", "Qtd", "0000000004000"},
        {"61R", "Valor", "0000000000002000"},
        {"61R", "BaseDeCalculo", "0000000000008000"},
        {"61R", "Aliquota", "0700"},
        {"61R", "brancos", Brancos(54)},

        {"70", "CPFCNPJ", "66666666000166"},
        {"70", "Inscricao", Esq("666666666", 14)},
        {"70", "DataDocumento", "20150307"},
        {"70", "UF", "SP"},
        {"70", "Modelo", "08"},
        {"70", "Serie", "U"},
        {"70", "SubSerie", "1 "},
        {"70", "Numero", "000321"},
        {"70", "Cfop", "1352"},
        {"70", "ValorContabil", "0000000008000"},
        {"70", "BasedeCalculo", "00000000008000"},
        {"70", "Icms", "00000000000960"},
        {"70", "Isentas", Zeros(14)},
        {"70", "Outras", Zeros(14)},
        {"70", "CifFobOutros", "1"},
        {"70", "Situacao", "N"},

        {"71", "CPFCNPJ", "66666666000166"},
        {"71", "Inscricao", Esq("666666666", 14)},
        {"71", "DataDocumento", "20150307"},
        {"71", "UF", "SP"},
        {"71", "Modelo", "08"},
        {"71", "Serie", "U"},
        {"71", "SubSerie", "1 "},
        {"71", "Numero", "000321"},
        {"71", "UFNF", "MG"},
        {"71", "CPFCNPJNF", "77777777000177"},
        {"71", "InscricaoNF", Esq("777777777", 14)},
        {"71", "DataNF", "20150301"},
        {"71", "ModeloNF", "01"},
        {"71", "SerieNF", "1  "},
        {"71", "NumeroNF", "000555"},
        {"71", "ValorNF", "00000000100000"},
        {"71", "brancos", Brancos(12)},

        {"74", "Data", "20141231"},
        {"74", "Codigo", Esq("7891234567895", 14)},
        {"74", "Quantidade", "0000000012000"},
        {"74", "ValorProduto", "0000000012000"},
        {"74", "CodigoPosse", "1"},
        {"74", "CNPJPossuidor", "12345678000195"},
        {"74", "InscricaoPossuidor", Esq("110042490114", 14)},
        {"74", "UFPossuidor", "SP"},
        {"74", "brancos", Brancos(45)},

        {"75", "DataInicial", "20150301"},
        {"75", "DataFinal", "20150331"},
        {"75", "Codigo", Esq("7891234567895", 14)},
        {"75", "NCM", "22021000"},
        {"75", "Descricao", Esq("Refrigerante Cola 2L", 53)},
        {"75", "Unidade", Esq("UN", 6)},
        {"75", "AliquotaIpi", "00000"},
        {"75", "AliquotaICMS", "1800"},
        {"75", "Reducao", "00000"},
        {"75", "BaseST", Zeros(13)},

        {"76", "CPFCNPJ", "88888888000188"},
        {"76", "Inscricao", Esq("888888888", 14)},
        {"76", "Modelo", "21"},
        {"76", "Serie", "U "},
        {"76", "SubSerie", "  "},
        {"76", "Numero", "0000004321"},
        {"76", "Cfop", "5303"},
        {"76", "TipoReceita", "2"},
        {"76", "DataDocumento", "20150308"},
        {"76", "Uf", "SP"},
        {"76", "ValorTotal", "0000000015000"},
        {"76", "BasedeCalculo", "0000000015000"},
        {"76", "Icms", "000000003750"},
        {"76", "Isentas", Zeros(12)},
        {"76", "Outras", Zeros(12)},
        {"76", "Aliquota", "25"},
        {"76", "Situacao", "N"},

        {"77", "CPFCNPJ", "88888888000188"},
        {"77", "Modelo", "22"},
        {"77", "Serie", "U "},
        {"77", "SubSerie", "  "},
        {"77", "Numero", "0000004321"},
        {"77", "Cfop", "5303"},
        {"77", "TipoReceita", "3"},
        {"77", "NumeroItem", "002"},
        {"77", "Codigo", Esq("SRV01", 11)},
        {"77", "Quantidade", "0000000001000"},
        {"77", "ValorServico", "000000015000"},
        {"77", "ValorDesconto", Zeros(12)},
        {"77", "BaseDeCalculo", "000000015000"},
        {"77", "Aliquota", "25"},
        {"77", "CNPJMF", "99999999000199"},
        {"77", "NumeroTerminal", "0000000007"},

        {"85", "Declaracao", "21501234567"},
        {"85", "DataDeclaracao", "20150309"},
        {"85", "NaturezaExportacao", "1"},
        {"85", "RegistroExportacao", "150123456001"},
        {"85", "DataRegistro", "20150309"},
        {"85", "Conhecimento", Esq("CONH123", 16)},
        {"85", "DataConhecimento", "20150310"},
        {"85", "TipoConhecimento", "01"},
        {"85", "Pais", "0249"},
        {"85", "zeros", Zeros(8)},
        {"85", "DataAverbacao", "20150311"},
        {"85", "NumeroNotaFiscal", "000777"},
        {"85", "DataNotaFiscal", "20150308"},
        {"85", "Modelo", "01"},
        {"85", "Serie", "1  "},
        {"85", "brancos", Brancos(19)},

        {"86", "RegistroExportacao", "150123456001"},
        {"86", "DataRegistro", "20150309"},
        {"86", "CPFCNPJ", "12345678000195"},
        {"86", "Inscricao", Esq("110042490114", 14)},
        {"86", "UF", "SP"},
        {"86", "NumeroNotaFiscal", "000777"},
        {"86", "DataDocumento", "20150308"},
        {"86", "Modelo", "01"},
        {"86", "Serie", "1  "},
        {"86", "Codigo", Esq("7891234567895", 14)},
        {"86", "Quantidade", "00000100000"},
        {"86", "ValorUnitario", "000000000250"},
        {"86", "ValorTotalProduto", "000000025000"},
        {"86", "Relacionamento", "1"},
        {"86", "brancos", Brancos(5)},

        {"88EAN", "VersaoEan", "13"},
        {"88EAN", "Codigo", "00000000000789"},
        {"88EAN", "Descricao", Esq("Refrigerante Cola 2L", 53)},
        {"88EAN", "Unidade", Esq("UN", 6)},
        {"88EAN", "CodigoBarras", Esq("7891234567895", 14)},
        {"88EAN", "brancos", Brancos(32)},

        {"88EC", "NomeContabilista", Esq("José Contador", 39)},
        {"88EC", "CPFContabilista", "12345678909"},
        {"88EC", "CRCContabilista", Esq("SP123456", 10)},
        {"88EC", "TelefoneContabilista", Esq("1133334444", 11)},
        {"88EC", "EmailContabilista", Esq("contador@exemplo.com.br", 50)},
        {"88EC", "AlteraContabilista", "1"},

        {"88SF", "NomeEmpresa", Esq("Software House Ltda", 35)},
        {"88SF", "CNPJEmpresa", "01234567000189"},
        {"88SF", "CPFTecnico", "98765432100"},
        {"88SF", "TelefoneEmpresa", Esq("1144445555", 11)},
        {"88SF", "EmailEmpresa", Esq("suporte@exemplo.com.br", 50)},
        {"88SF", "AlteraEmpresa", "0"},

        {"88SME", "CNPJ", "12345678000195"},
        {"88SME", "Texto", Esq("Sem Movimento de Entradas", 34)},
        {"88SME", "brancos", Brancos(73)},

        {"88SMS", "CNPJ", "12345678000195"},
        {"88SMS", "Texto", Esq("Sem Movimento de Saídas", 34)},
        {"88SMS", "brancos", Brancos(73)},

        {"88C", "CPFCNPJ", "98765432000110"},
        {"88C", "Modelo", "01"},
        {"88C", "Serie", "1  "},
        {"88C", "Numero", "000123"},
        {"88C", "CFOP", "5405"},
        {"88C", "NumeroItem", "001"},
        {"88C", "Codigo", Esq("7891234567895", 14)},
        {"88C", "Quantidade", "00000002000"},
        {"88C", "BaseST", "000000002000"},
        {"88C", "ValorIcmsSTRepassar", "000000000100"},
        {"88C", "ValorIcmsSTComplementar", "000000000050"},
        {"88C", "BasedeCalculoRetencao", "000000001000"},
        {"88C", "ValorParcelaImpostoRetido", "000000000070"},
        {"88C", "brancos", Brancos(6)},

        {"88D", "CPFCNPJ", "98765432000110"},
        {"88D", "Inscricao", Esq("ISENTO", 14)},
        {"88D", "UF", "RJ"},
        {"88D", "Modelo", "01"},
        {"88D", "Serie", "1  "},
        {"88D", "Numero", "000123"},
        {"88D", "EmissorDocumento", "P"},
        {"88D", "DataDocumento", "20150302"},
        {"88D", "DataSaidaEntrada", "20150303"},
        {"88D", "CNPJLocalSaida", "12345678000195"},
        {"88D", "UFLocalSaida", "SP"},
        {"88D", "IeLocalSaida", Esq("110042490114", 14)},
        {"88D", "CNPJLocalEntrega", "98765432000110"},
        {"88D", "UFLocalEntrega", "RJ"},
        {"88D", "IeLocalEntrega", Esq("ISENTO", 14)},
        {"88D", "brancos", Brancos(5)},

        {"88E", "CPFCNPJ", "12345678000195"},
        {"88E", "Inscricao", Esq("110042490114", 14)},
        {"88E", "CodigoInformate", Esq("INF01", 14)},
        {"88E", "CodigoSefaz", Esq("SEFAZ01", 14)},
        {"88E", "brancos", Brancos(67)},

        {"88T", "CPFCNPJ", "98765432000110"},
        {"88T", "DataDocumento", "20150302"},
        {"88T", "UF", "RJ"},
        {"88T", "Modelo", "01"},
        {"88T", "Serie", "1  "},
        {"88T", "Numero", "000123"},
        {"88T", "EmissorDocumento", "P"},
        {"88T", "CifFob", "1"},
        {"88T", "CPFCNPJFrete", "55555555000155"},
        {"88T", "UFFrete", "SP"},
        {"88T", "IeFrete", Esq("555555555", 14)},
        {"88T", "Modal", "1"},
        {"88T", "Placa1", "ABC1234"},
        {"88T", "UFPlaca1", "SP"},
        {"88T", "Placa2", "DEF5678"},
        {"88T", "UFPlaca2", "RJ"},
        {"88T", "Placa3", Brancos(7)},
        {"88T", "UFPlaca3", Brancos(2)},
        {"88T", "brancos", Brancos(28)},

        {"88SP02", "DataEstoque", "20141231"},
        {"88SP02", "CodProduto", Esq("7891234567895", 14)},
        {"88SP02", "Descricao", Esq("Refrigerante Cola 2L", 53)},
        {"88SP02", "UnidadeMedida", Esq("UN", 6)},
        {"88SP02", "Quantidade", "0000000012000"},
        {"88SP02", "ValorUnitario", "0000000000500"},
        {"88SP02", "ValorTotal", "0000000006000"},
        {"88SP02", "CodigoPosse", "1"},
        {"88SP02", "Cnpj", "12345678000195"},
        {"88SP02", "Ie", Esq("110042490114", 14)},
        {"88SP02", "Uf", "SP"},

        {"88SP03", "Cnpj", "98765432000110"},
        {"88SP03", "Ie", Esq("ISENTO", 14)},
        {"88SP03", "DataRecebimento", "20150303"},
        {"88SP03", "Uf", "RJ"},
        {"88SP03", "Modelo", "55"},
        {"88SP03", "Serie", "1  "},
        {"88SP03", "Numero", "004242"},
        {"88SP03", "Cfop", "1102"},
        {"88SP03", "Emitente", "T"},
        {"88SP03", "ValorTotal", "0000000010000"},
        {"88SP03", "BaseCalculo", "0000000010000"},
        {"88SP03", "ValorIcms", "0000000001200"},
        {"88SP03", "Isentas", Zeros(13)},
        {"88SP03", "Outras", Zeros(13)},
        {"88SP03", "Aliquota", "1200"},
        {"88SP03", "Situacao", "N"},
        {"88SP03", "BeneficioFiscal", "0"},
        {"88SP03", "AliquotaInterna", "1800"},
        {"88SP03", "DataEmissao", "20150302"},
        {"88SP03", "MicroEmpresa", "N"},

        {"88STES", "CNPJ", "12345678000195"},
        {"88STES", "DataInventario", "20141231"},
        {"88STES", "CodigoProduto", "07891234567895"},
        {"88STES", "Quantidade", "0000000001200"},
        {"88STES", "VlrICMSST", "000000000360"},
        {"88STES", "VlrICMSOP", "000000002160"},

        {"88STITNF", "CNPJ", "98765432000110"},
        {"88STITNF", "Modelo", "55"},
        {"88STITNF", "Serie", "1  "},
        {"88STITNF", "Numero", "000004242"},
        {"88STITNF", "CFOP", "1403"},
        {"88STITNF", "CST", "060"},
        {"88STITNF", "NumeroItem", "007"},
        {"88STITNF", "DataEntrada", "20150303"},
        {"88STITNF", "CodigoProduto", Zeros(47) + "7891234567895"},
        {"88STITNF", "Quantidade", "00000001200"},
        {"88STITNF", "VlrProduto", "000000006000"},
        {"88STITNF", "ValorDesconto", Zeros(12)},
        {"88STITNF", "BaseICMSOP", "000000006000"},
        {"88STITNF", "BaseICMSST", "000000007200"},
        {"88STITNF", "AliquotaICMSOP", "1200"},
        {"88STITNF", "AliquotaICMSST", "1800"},
        {"88STITNF", "VlrIPI", Zeros(12)},
        {"88STITNF", "ChaveNFE", "35150398765432000110550010000042421000004242"},
    };
    return e;
}

// The three 90 lines: seventeen kinds need two pair lines.
const QStringList Pares90 = {
    Esq("5000000001" "5100000001" "5300000001" "5400000001" "5500000001" "5600000001" "6000000005" "6100000002"
        "7000000001", 95),
    Esq("7100000001" "7400000001" "7500000001" "7600000001" "7700000001" "8500000001" "8600000001" "8800000013", 95),
    Esq("9900000039", 95),
};

// The line types in file order, one entry per line: 34 detail lines, records 10 and 11 and three
// 90 lines make 39. The same total stands after 99 in the last entry of Pares90, and the golden
// file test uses it as the count of line ends.
const char* const OrdemDosTipos[] = {"10",    "11",    "50",   "51",    "53",   "54",     "56",     "55",
                                     "60M",   "60A",   "60D",  "60I",   "60R",  "61",     "61R",    "70",
                                     "71",    "74",    "75",   "76",    "77",   "85",     "86",     "88EAN",
                                     "88EC",  "88SF",  "88SME", "88SMS", "88C", "88D",    "88E",    "88T",
                                     "88SP02", "88SP03", "88STES", "88STITNF", "90", "90", "90"};

// Each test gets a new object, so the file is generated afresh in a folder of its own and no test
// depends on what another left behind.
class SintegraArquivoCompleto : public ::testing::Test {
protected:
    // The name has to be set and the records filled before GeraArquivo. A failed ASSERT here ends
    // SetUp, and googletest then skips the test body, so the tests can take for granted that the
    // file exists and was read.
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        S.SetFileName(FPasta.filePath(QStringLiteral("completo.txt")));
        PreencheTudo(S);
        S.GeraArquivo();
        QFile f(S.FileName());
        // Opened without QIODevice::Text, which would turn CR LF into LF on reading and spoil the
        // check of the line ends.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FBytes = f.readAll();
    }

    // The X's are replaced by a unique name, and the folder is removed with the object. Declared
    // first, it is destroyed last, after the component that writes into it.
    QTemporaryDir FPasta{TesteAmbiente::PastaTemporaria() + QStringLiteral("/sintegra-XXXXXX")};
    TZIVoSintegra S;
    // The file exactly as it lies on disk, for the comparison with the golden file. The slicer
    // test does not use it: its process opens the file by name.
    QByteArray FBytes;
};

// Has the Python slicer cut the file into named fields, then checks both ways: each field found
// needs an expectation, and each expectation has to be met by a field. The first is done inside
// the loop, the second by the count at the end.
TEST_F(SintegraArquivoCompleto, FatiadorIndependenteLeCadaCampo)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(PDV_DADOS_FISCAIS "/sintegra/fatiador.py"), S.FileName()});
    // False also when the interpreter cannot be started, not only after 30 seconds. Leaving the
    // test at this point destroys p, which kills a process still running.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that is not valid JSON, or is no array, gives an empty array here and is caught by
    // the size check that follows.
    const QJsonArray linhas = QJsonDocument::fromJson(p.readAllStandardOutput()).array();

    // Must be an ASSERT: the loop uses the line index on OrdemDosTipos, and a file with more lines
    // than entries would read past its end.
    ASSERT_EQ(linhas.size(), int(std::size(OrdemDosTipos)));
    // Keys such as "50.Cfop" of the expectations that were looked up. Being a set, it counts a
    // field once even if a type came on several lines.
    QSet<QString> conferidos;
    int linha90 = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const QJsonObject l = linhas[i].toObject();
        const QString tipo = l["tipo"].toString();
        // Adds the line type to the message of any failure in this pass, since names like CNPJ or
        // Serie occur in many records.
        SCOPED_TRACE(tipo.toStdString());
        EXPECT_EQ(tipo, QLatin1String(OrdemDosTipos[i]));
        const QJsonObject campos = l["campos"].toObject();
        // The 90 lines cannot go through Esperados: the three share type and field names but
        // differ in Pares, so a key of type and field would not tell them apart.
        if (tipo == QLatin1String("90")) {
            EXPECT_EQ(campos["CNPJ"].toString(), QStringLiteral("12345678000195"));
            EXPECT_EQ(campos["Inscricao"].toString(), Esq("110042490114", 14));
            // value() answers an empty string past the last entry, so a fourth 90 line would fail
            // the comparison instead of reading out of range.
            EXPECT_EQ(campos["Pares"].toString(), Pares90.value(linha90++));
            EXPECT_EQ(campos["NumeroLinhas90"].toString(), QStringLiteral("3"));
            // Without this the lookup below would report each field of a 90 line as having no
            // expectation.
            continue;
        }
        // QJsonObject keeps its keys sorted, so the fields come by name and not in layout order.
        // That does no harm, as each is looked up by name.
        for (auto c = campos.begin(); c != campos.end(); ++c) {
            const auto e = std::find_if(Esperados().begin(), Esperados().end(), [&](const TEsperado& x) {
                return tipo == QLatin1String(x.Tipo) && c.key() == QLatin1String(x.Campo);
            });
            // A field nobody described is a failure, not something to pass over. The loop goes on
            // to report the others, but has to skip the comparison, since e points at no entry.
            if (e == Esperados().end()) {
                ADD_FAILURE() << "no expectation for " << c.key().toStdString();
                continue;
            }
            EXPECT_EQ(c.value().toString(), e->Valor) << c.key().toStdString();
            // Recorded even when the value was wrong, because EXPECT does not stop. The set
            // therefore tells which fields were present, and a wrong value is reported only once.
            conferidos.insert(tipo + '.' + c.key());
        }
    }
    // Finds what the loop cannot see: an expectation whose field never turned up. If the slicer
    // gave no Isentas for record 61, no comparison would fail, but the set would be one short.
    EXPECT_EQ(conferidos.size(), Esperados().size());
}

// Compares every byte, so it also covers what the slicer might hide, such as encoding and line
// ends. Any intended change of the output needs the reference file renewed.
TEST_F(SintegraArquivoCompleto, IgualAoArquivoDeReferencia)
{
    QFile referencia(QStringLiteral(PDV_DADOS_FISCAIS "/sintegra/completo.txt"));
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly));
    const QByteArray esperado = referencia.readAll();
    // On a difference the generated file is kept among the artifacts, as the test's own folder
    // disappears with the fixture. Failing to write the copy is ignored; the comparison below
    // reports the difference in any case.
    if (FBytes != esperado) {
        QFile copia(TesteAmbiente::PastaArtefatos() + QStringLiteral("/sintegra-completo.txt"));
        if (copia.open(QIODevice::WriteOnly))
            copia.write(FBytes);
    }
    EXPECT_EQ(FBytes, esperado);
    // CP1252 text, CR LF line ends.
    EXPECT_TRUE(FBytes.contains("S\xE3o Paulo"));
    // Comes from the text of the 88SMS line. The literal is split because a hex escape takes in
    // all hex digits that follow it: unsplit, the d and a of "das" would be read as part of the
    // escape.
    EXPECT_TRUE(FBytes.contains("Sa\xED" "das"));
    // Taken with the next check this shows that no LF stands without its CR, and that the last
    // line is ended as well: 39 lines, 39 pairs, 39 LF in all.
    EXPECT_EQ(FBytes.count("\r\n"), int(std::size(OrdemDosTipos)));
    EXPECT_EQ(FBytes.count('\n'), int(std::size(OrdemDosTipos)));
}

}  // namespace

}  // namespace SintegraArquivoCompletoTestCasos

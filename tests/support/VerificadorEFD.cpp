/*
 * Checks an EFD text in one pass over its lines and a round of comparisons afterwards, gathering
 * fault texts rather than stopping at the first bad record. During the pass the path of open
 * records is held against a fixed child-to-parent table, while counts, listed codes, references to
 * them and tax amounts are collected. What depends on the whole file, such as declared counts,
 * references and sums, is compared after the last line. Amounts are integers in ten-thousandths,
 * so that sums compare exactly.
 */
#include "VerificadorEFD.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

namespace {

// The parent of every record below a block's opening (x001): the layout's hierarchy.
const QHash<QString, QString>& Pais()
{
    // The lambda runs once, on the first call, and the table stays constant afterwards. It maps a
    // child to its parent: "C470" gives "C460".
    static const QHash<QString, QString> pais = [] {
        QHash<QString, QString> p;
        const auto filhos = [&p](const char* Pai, std::initializer_list<const char*> Filhos) {
            for (const char* f : Filhos)
                p.insert(QString::fromLatin1(f), QString::fromLatin1(Pai));
        };
        // The x001, x990, 0000 and 9999 records are not keys here: VerificaEFD deals with them
        // before it looks a record up, and a record missing from the table is reported as unknown.
        filhos("0001", {"0002", "0005", "0015", "0100", "0150", "0190", "0200", "0300", "0400", "0450", "0460", "0500",
                        "0600"});
        filhos("0150", {"0175"});
        filhos("0200", {"0205", "0206", "0210", "0220", "0221"});
        filhos("0300", {"0305"});
        filhos("B001", {"B020", "B030", "B350", "B420", "B440", "B460", "B470", "B500"});
        filhos("B020", {"B025"});
        filhos("B030", {"B035"});
        // An empty list inserts nothing: B470 is known through the list of B001 and is no record's
        // parent.
        filhos("B470", {});
        filhos("B500", {"B510"});
        filhos("C001", {"C100", "C300", "C350", "C400", "C495", "C500", "C600", "C700", "C800", "C860"});
        filhos("C100", {"C101", "C105", "C110", "C120", "C130", "C140", "C160", "C165", "C170", "C180", "C185", "C190",
                        "C195"});
        filhos("C110", {"C111", "C112", "C113", "C114", "C115", "C116"});
        filhos("C140", {"C141"});
        filhos("C170", {"C171", "C172", "C173", "C174", "C175", "C176", "C177", "C178", "C179"});
        filhos("C190", {"C191"});
        filhos("C195", {"C197"});
        filhos("C300", {"C310", "C320"});
        filhos("C320", {"C321", "C330"});
        filhos("C350", {"C370", "C380", "C390"});
        filhos("C400", {"C405"});
        filhos("C405", {"C410", "C420", "C460", "C480", "C490"});
        filhos("C420", {"C425"});
        filhos("C425", {"C430"});
        filhos("C460", {"C465", "C470"});
        filhos("C500", {"C510", "C590", "C595"});
        filhos("C595", {"C597"});
        filhos("C600", {"C601", "C610", "C690"});
        filhos("C700", {"C790"});
        filhos("C790", {"C791"});
        filhos("C800", {"C810", "C815", "C850", "C855"});
        filhos("C860", {"C870", "C880", "C890", "C895"});
        filhos("D001", {"D100", "D300", "D350", "D400", "D500", "D600", "D695"});
        filhos("D100", {"D101", "D110", "D130", "D140", "D150", "D160", "D170", "D180", "D190", "D195"});
        filhos("D110", {"D120"});
        filhos("D160", {"D161", "D162"});
        filhos("D195", {"D197"});
        filhos("D300", {"D301", "D310"});
        filhos("D350", {"D355"});
        filhos("D355", {"D360", "D365", "D390"});
        filhos("D365", {"D370"});
        filhos("D400", {"D410", "D420"});
        filhos("D410", {"D411"});
        filhos("D500", {"D510", "D530", "D590"});
        filhos("D600", {"D610", "D690"});
        filhos("D695", {"D696"});
        filhos("D696", {"D697"});
        filhos("E001", {"E100", "E200", "E300", "E500"});
        filhos("E100", {"E110"});
        filhos("E110", {"E111", "E115", "E116"});
        filhos("E111", {"E112", "E113"});
        filhos("E200", {"E210"});
        filhos("E210", {"E220", "E250"});
        filhos("E220", {"E230", "E240"});
        filhos("E300", {"E310"});
        filhos("E310", {"E311", "E316"});
        filhos("E311", {"E312", "E313"});
        filhos("E500", {"E510", "E520"});
        filhos("E520", {"E530"});
        filhos("E530", {"E531"});
        filhos("G001", {"G110"});
        filhos("G110", {"G125"});
        filhos("G125", {"G126", "G130"});
        filhos("G130", {"G140"});
        filhos("H001", {"H005"});
        filhos("H005", {"H010"});
        filhos("H010", {"H020", "H030"});
        filhos("K001", {"K010", "K100"});
        filhos("K100", {"K200", "K210", "K220", "K230", "K250", "K260", "K270", "K280", "K290", "K300"});
        filhos("K210", {"K215"});
        filhos("K230", {"K235"});
        filhos("K250", {"K255"});
        filhos("K260", {"K265"});
        filhos("K270", {"K275"});
        filhos("K290", {"K291", "K292"});
        filhos("K300", {"K301", "K302"});
        filhos("1001", {"1010", "1100", "1200", "1250", "1300", "1350", "1390", "1400", "1500", "1600", "1601", "1700",
                        "1800", "1900", "1960", "1970", "1980"});
        filhos("1100", {"1105"});
        filhos("1105", {"1110"});
        filhos("1200", {"1210"});
        filhos("1250", {"1255"});
        filhos("1300", {"1310"});
        filhos("1310", {"1320"});
        filhos("1350", {"1360", "1370"});
        filhos("1390", {"1391"});
        filhos("1500", {"1510"});
        filhos("1700", {"1710"});
        filhos("1900", {"1910"});
        filhos("1910", {"1920"});
        filhos("1920", {"1921", "1925", "1926"});
        filhos("1921", {"1922", "1923"});
        filhos("1970", {"1975"});
        filhos("9001", {"9900"});
        return p;
    }();
    return pais;
}

// The order the blocks must follow; the check after the loop walks this string to build the
// expected sequence.
const QString kBlocos = QStringLiteral("0BCDEGHK19");

// An amount of the file ("1234,56") in ten-thousandths; false when it is none.
bool Valor(const QString& Texto, qint64& Resultado)
{
    // An amount left blank counts as zero and is no fault.
    if (Texto.isEmpty()) {
        Resultado = 0;
        return true;
    }
    const QStringList partes = Texto.split(u',');
    // One comma at most, something before it and up to four decimals: ",50" and "1,23456" are
    // refused. A refusal leaves Resultado untouched, so the caller's starting zero stands.
    if (partes.size() > 2 || partes[0].isEmpty() || (partes.size() == 2 && partes[1].size() > 4))
        return false;
    bool ok = false;
    const qint64 inteiro = partes[0].toLongLong(&ok);
    if (!ok)
        return false;
    qint64 fracao = 0;
    if (partes.size() == 2) {
        // Padding on the right gives the decimals their weight: "56" becomes "5600", so "1234,56"
        // ends as 12340000 + 5600 = 12345600.
        fracao = partes[1].leftJustified(4, u'0').toLongLong(&ok);
        if (!ok)
            return false;
    }
    // The sign is read from the text because the whole part of "-0,50" converts to 0 and loses it;
    // the result there is -5000.
    const bool negativo = partes[0].startsWith(u'-');
    Resultado = inteiro * 10000 + (negativo ? -fracao : fracao);
    return true;
}

QString Moeda(qint64 Valor)
{
    // Used in fault texts, not in comparisons: with two decimals, totals that differ by less than
    // a cent can print alike.
    return QString::number(double(Valor) / 10000, 'f', 2).replace(u'.', u',');
}

// The first digit tells an output: "5102" counts, "1102" does not. The test for empty comes first
// because Cfop[0] needs a character.
bool CfopDeSaida(const QString& Cfop) { return !Cfop.isEmpty() && QStringLiteral("567").contains(Cfop[0]); }

}  // namespace

QStringList VerificaEFD(const QByteArray& Arquivo)
{
    QStringList faltas;
    QList<QStringList> linhas;
    // The piece after a final line break is empty and is dropped below, like the EAD line. Dropped
    // lines count neither in the line numbers of the faults nor in the total held against 9999.
    for (QByteArray l : Arquivo.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (l.isEmpty() || l.startsWith("EAD"))
            continue;
        // The bars at both ends leave an empty first and last piece, so a piece's index is the
        // field's number in the layout: in "|C190|000|5102|" c[1] is the record type and c[3] the
        // CFOP.
        linhas << QString::fromLatin1(l).split(u'|');
    }
    if (linhas.isEmpty())
        return {QStringLiteral("arquivo vazio")};

    // Records found, by type. Openings, closings, 9900 and 9999 are in it too, because the
    // counting comes before the branches that leave the iteration early.
    QMap<QString, int> contagem;
    QMap<QString, int> declarados;  // 9900
    QSet<QString> unidades, itens, participantes;
    // A code named by a record, kept with its line until the whole file is read, so that the order
    // of list and use does not matter. Tipo picks the list that must hold Valor.
    struct TReferencia {
        int Linha;
        QString Tipo;  // "0190", "0200", "0150"
        QString Valor;
    };
    QList<TReferencia> referencias;
    QString blocoAtual;
    int inicioBloco = 0;
    QString ordemBlocos;
    // The open records from the block's x001 down to the latest one, such as C001, C400, C405,
    // C460.
    QStringList pilha;
    bool blocoSemDados = false;
    // In ten-thousandths, as Valor gives them, and summed over the whole file, not by period.
    qint64 debitosDocumentos = 0, stDocumentos = 0;
    qint64 debitosE110 = 0, recolherE110 = 0, e116 = 0, retencaoE210 = 0;
    int quantosE110 = 0, quantosE100 = 0, quantosE210 = 0;
    // Without a 9999 this stays -1, which no line count can equal.
    int declaradoTotal = -1;

    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList& c = linhas[i];
        const int n = i + 1;
        const auto falta = [&](const QString& Texto) { faltas << QStringLiteral("linha %1: ").arg(n) + Texto; };
        // The shortest record, "|REG|", splits into three pieces. A malformed line is reported and
        // left out of the counts by type, yet it still counts as a line of the file.
        if (c.size() < 3 || !c.first().isEmpty() || !c.last().isEmpty() || c[1].size() != 4) {
            falta(QStringLiteral("não é um registro \"|REG|...|\""));
            continue;
        }
        const QString reg = c[1];
        // A field past the end reads as empty, so a short record gives zero amounts and no
        // references instead of an index out of range.
        const auto campo = [&c](int Indice) { return Indice < c.size() ? c[Indice] : QString(); };
        // An unreadable amount is reported and adds 0, so the sums can go on.
        const auto valor = [&](int Indice) {
            qint64 v = 0;
            if (!Valor(campo(Indice), v))
                falta(QStringLiteral("%1: \"%2\" não é um valor").arg(reg, campo(Indice)));
            return v;
        };
        ++contagem[reg];
        if (i == 0 && reg != u"0000")
            falta(QStringLiteral("o arquivo não começa com 0000"));
        // 0000 comes before 0001 but belongs to block 0, so the line count of that block starts
        // here.
        if (reg == u"0000") {
            if (i != 0)
                falta(QStringLiteral("0000 fora do início"));
            blocoAtual = QStringLiteral("0");
            inicioBloco = n;
            ordemBlocos += u'0';
            continue;
        }
        if (reg == u"9999") {
            if (i != linhas.size() - 1)
                falta(QStringLiteral("9999 não é a última linha"));
            declaradoTotal = campo(2).toInt();
            continue;
        }
        const QString bloco = reg.left(1);
        const QString sufixo = reg.mid(1);
        if (sufixo == u"001") {
            // For 0001 the current block is already "0", set by 0000, and no fault arises.
            if (!blocoAtual.isEmpty() && blocoAtual != bloco)
                falta(QStringLiteral("bloco %1 aberto antes do fim do bloco %2").arg(bloco, blocoAtual));
            // 0000 has already noted block 0 and its first line; doing it again would list the
            // block twice and drop a line from its count.
            if (bloco != u"0") {
                ordemBlocos += bloco;
                inicioBloco = n;
            }
            blocoAtual = bloco;
            blocoSemDados = campo(2) == u"1";
            if (campo(2) != u"0" && campo(2) != u"1")
                falta(QStringLiteral("%1: IND_MOV \"%2\"").arg(reg, campo(2)));
            // The path starts afresh, so a record of an earlier block cannot serve as parent.
            pilha = {reg};
            continue;
        }
        if (sufixo == u"990") {
            if (blocoAtual != bloco)
                falta(QStringLiteral("%1 fora do seu bloco").arg(reg));
            const int linhasBloco = n - inicioBloco + 1 + (bloco == u"9" ? 1 : 0);
            if (campo(2).toInt() != linhasBloco)
                falta(QStringLiteral("%1 declara %2 linhas; o bloco tem %3").arg(reg, campo(2)).arg(linhasBloco));
            const int abertura = bloco == u"0" ? inicioBloco + 1 : inicioBloco;
            const int registrosDoBloco = n - abertura - 1;
            if (blocoSemDados && registrosDoBloco > 0)
                falta(QStringLiteral("bloco %1 sem dados (IND_MOV 1) com %2 registros").arg(bloco).arg(registrosDoBloco));
            if (!blocoSemDados && registrosDoBloco == 0)
                falta(QStringLiteral("bloco %1 com dados (IND_MOV 0) sem registros").arg(bloco));
            // An empty blocoAtual means that no block is open; the next x001 and the test after
            // the loop depend on it.
            blocoAtual.clear();
            pilha.clear();
            continue;
        }
        // A record inside a block: under its parent, the parent the last one open.
        if (bloco != blocoAtual)
            falta(QStringLiteral("%1 fora do bloco %2").arg(reg, bloco));
        // A record without a known parent cannot be placed, so the path stays as it was for the
        // lines that follow.
        if (!Pais().contains(reg)) {
            falta(QStringLiteral("registro %1 desconhecido").arg(reg));
            continue;
        }
        // With C001, C400, C405, C460, C470 open, a C490 finds its parent C405 at index 2; the
        // path is cut to three records and becomes C001, C400, C405, C490. A C470 coming next is
        // then a fault, as its C460 is no longer open.
        const qsizetype pai = pilha.lastIndexOf(Pais().value(reg));
        if (pai < 0) {
            falta(QStringLiteral("%1 sem o registro pai %2 aberto").arg(reg, Pais().value(reg)));
        } else {
            pilha.resize(pai + 1);
            pilha << reg;
        }

        // Lists, references and amounts.
        const auto cita = [&](const char* Tipo, int Indice) {
            // A blank code is no reference, so records may leave it out.
            if (!campo(Indice).isEmpty())
                referencias << TReferencia{n, QString::fromLatin1(Tipo), campo(Indice)};
        };
        if (reg == u"9900") {
            // The later number replaces the earlier one for the comparison after the loop, so the
            // repetition has to be reported here.
            if (declarados.contains(campo(2)))
                falta(QStringLiteral("9900 repetido para %1").arg(campo(2)));
            declarados.insert(campo(2), campo(3).toInt());
        } else if (reg == u"0190") {
            unidades.insert(campo(2));
        } else if (reg == u"0200") {
            // An item is both an entry of its list and a reference, through the unit in field 6.
            itens.insert(campo(2));
            cita("0190", 6);
        } else if (reg == u"0150") {
            participantes.insert(campo(2));
        } else if (reg == u"C100" || reg == u"C500" || reg == u"D100" || reg == u"D500") {
            cita("0150", 4);
        } else if (reg == u"C170") {
            cita("0200", 3);
            cita("0190", 6);
        } else if (reg == u"C321" || reg == u"C425") {
            cita("0200", 2);
            cita("0190", 4);
        } else if (reg == u"C370") {
            cita("0200", 3);
            cita("0190", 5);
        } else if (reg == u"C470") {
            cita("0200", 2);
            cita("0190", 5);
        } else if (reg == u"H010") {
            cita("0200", 2);
            cita("0190", 3);
        } else if (reg == u"1300") {
            cita("0200", 2);
        } else if (reg == u"1370") {
            cita("0200", 3);
        }
        // The CFOP is tested before the amounts are read, so a bad amount in an input record
        // raises no fault. C190 is the one record that also feeds the withheld total compared with
        // E210.
        if ((reg == u"C190" || reg == u"D190") && CfopDeSaida(campo(3))) {
            debitosDocumentos += valor(7);
            if (reg == u"C190")
                stDocumentos += valor(9);
        } else if (reg == u"C320" || reg == u"C390" || reg == u"C490" || reg == u"C590" || reg == u"C690" ||
                   reg == u"C790" || reg == u"D590" || reg == u"D690" || reg == u"D696") {
            if (CfopDeSaida(campo(3)))
                debitosDocumentos += valor(7);
        } else if (reg == u"E100") {
            ++quantosE100;
        } else if (reg == u"E110") {
            ++quantosE110;
            debitosE110 += valor(2);
            // What is to be paid is the sum of two fields, and the E116 total must equal it.
            recolherE110 += valor(13) + valor(15);
        } else if (reg == u"E116") {
            e116 += valor(3);
        } else if (reg == u"E210") {
            ++quantosE210;
            retencaoE210 += valor(8);
        }
    }

    // Blocks in their order, each once, the last closed.
    QString esperado;
    // The blocks present, once each and in the right order: "0CEDH19" gives "0CDEH19" and a
    // repeated "0CC9" gives "0C9", so either one differs from what was read.
    for (const QChar b : kBlocos)
        if (ordemBlocos.contains(b))
            esperado += b;
    if (ordemBlocos != esperado)
        faltas << QStringLiteral("blocos na ordem %1").arg(ordemBlocos);
    // B, G and K may be missing; the other blocks must be there even when they hold no data.
    for (const QChar b : QStringLiteral("0CDEH19"))
        if (!ordemBlocos.contains(b))
            faltas << QStringLiteral("falta o bloco %1").arg(b);
    if (!blocoAtual.isEmpty())
        faltas << QStringLiteral("bloco %1 sem o seu %1990").arg(blocoAtual);

    // 9999 and 9900.
    if (declaradoTotal != linhas.size())
        faltas << QStringLiteral("9999 declara %1 linhas; o arquivo tem %2").arg(declaradoTotal).arg(linhas.size());
    // The default of -1 makes a type without a 9900 fail as well, since a type found has a count
    // of at least 1.
    for (auto r = contagem.cbegin(); r != contagem.cend(); ++r)
        if (declarados.value(r.key(), -1) != r.value())
            faltas << QStringLiteral("9900 de %1: %2; o arquivo tem %3")
                          .arg(r.key(), declarados.contains(r.key()) ? QString::number(declarados.value(r.key()))
                                                                     : QStringLiteral("ausente"))
                          .arg(r.value());
    // The loop above walks the types found and cannot notice a 9900 for an absent one, so this
    // loop walks the types declared.
    for (auto r = declarados.cbegin(); r != declarados.cend(); ++r)
        if (!contagem.contains(r.key()))
            faltas << QStringLiteral("9900 de %1, que o arquivo não tem").arg(r.key());

    // References.
    for (const TReferencia& r : std::as_const(referencias)) {
        const QSet<QString>& lista = r.Tipo == u"0190" ? unidades : r.Tipo == u"0200" ? itens : participantes;
        if (!lista.contains(r.Valor))
            faltas << QStringLiteral("linha %1: \"%2\" não está em %3").arg(r.Linha).arg(r.Valor, r.Tipo);
    }

    // The assessment against the documents.
    if (quantosE100 > 0 && quantosE110 != quantosE100)
        faltas << QStringLiteral("%1 E100 e %2 E110").arg(quantosE100).arg(quantosE110);
    // Without an E110 there is no assessment to compare, so this check and the next are skipped.
    if (quantosE110 > 0 && debitosE110 != debitosDocumentos)
        faltas << QStringLiteral("E110 debita %1; os documentos de saída somam %2 de ICMS")
                      .arg(Moeda(debitosE110), Moeda(debitosDocumentos));
    if (quantosE110 > 0 && e116 != recolherE110)
        faltas << QStringLiteral("E116 somam %1; E110 manda recolher %2").arg(Moeda(e116), Moeda(recolherE110));
    // There is no condition on E210 being present: output ICMS-ST without an E210 compares 0 with
    // the sum and is reported, while a file with neither compares 0 with 0 and passes.
    if (retencaoE210 != stDocumentos)
        faltas << QStringLiteral("E210 retém %1 de ICMS-ST%2; os documentos de saída somam %3")
                      .arg(Moeda(retencaoE210), quantosE210 == 0 ? QStringLiteral(" (sem E210)") : QString(),
                           Moeda(stDocumentos));
    return faltas;
}

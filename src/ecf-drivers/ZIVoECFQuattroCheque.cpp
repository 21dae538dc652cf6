// The Quattro driver's cheques: the data sent field by field, then the print command with
// the bank's layout from the layout file or the built-in table.

#include "ZIVoECFQuattro.h"

#include "CamposECF.h"
#include "Caminhos.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QDir>
#include <QFile>

// Supplies the cheque layouts and prints a cheque with them. The layout lines come from a chosen
// file, from the default file in the program folder or, when that cannot be opened, from the
// built-in table, and are kept in fsModelosCheque until another file name is set. ImprimeCheque
// sends each field in its own command and finishes with the print command, which carries the bank
// code and the layout found by AchaModeloBanco. An empty list means not loaded yet, so the loading
// code must leave at least one line in it.
const QStringList& TZIVoECFQuattro::ModelosChequePadrao()
{
    // bank code (3) and layout (14), as the printer's manufacturer lists them
    static const QStringList Modelos = {
        "00108080607071005", "00308080707061005", "00408080707071005", "00808080607061005", "02108080706071005",
        "02208080607071005", "02408080607071005", "02708080707061005", "02908120607081005", "03108080706071005",
        "03208070607081005", "03308080608071005", "03408070607071005", "03608070707061005", "03708080706071005",
        "03808110707061005", "04108070708071005", "04808080606061005", "07008080707071005", "10408080708091005",
        "15110070607071005", "15308080608061005", "18408080707071005", "20108090706061005", "21408080808081005",
        "23008080805091005", "23108080706081005", "23308080707061005", "23709090706071005", "24408080607071005",
        "25808100607061005", "26708080808061005", "29108060706071005", "29408080607071005", "30808080607071005",
        "32008080707081005", "34108100808081005", "34708090607081005", "35108080606081005", "35308080606061005",
        "35608110506061005", "35609100605071005", "36608090607061005", "36908090607061005", "37008070707061005",
        "37208080706081005", "37608100808081005", "38908100807081005", "39208070807071005", "39408060707091005",
        "39908080707071005", "40909090706061005", "42008070706071005", "42208080707071005", "42408100706071005",
        "47208060707081005", "47908100607061005", "48708080607071005", "48908070707071005", "49908070707071005",
        "61108080707061005", "74514070706071005", "90005050505050505"
    };
    return Modelos;
}

const QStringList& TZIVoECFQuattro::ModelosCheque()
{
    if (fsModelosCheque.isEmpty())
        CarregaModelosCheque();
    return fsModelosCheque;
}

void TZIVoECFQuattro::SetArqFormato_ChequeTXT(const QString& Valor)
{
    // The name is stored first because the loader reads it from the field; an existing list is
    // replaced even though ModelosCheque would not reload it.
    fsArqFormato_ChequeTXT = Valor;
    CarregaModelosCheque();
}

void TZIVoECFQuattro::CarregaModelosCheque()
{
    // The missing name is cleared before throwing, so the next load uses the default path instead
    // of failing on the same file again; the copy is needed for the message.
    if (!fsArqFormato_ChequeTXT.isEmpty() && !QFile::exists(fsArqFormato_ChequeTXT)) {
        const QString nome = fsArqFormato_ChequeTXT;
        fsArqFormato_ChequeTXT.clear();
        throw EZIVoECFErro(QStringLiteral("Arquivo ") + nome +
                           QStringLiteral(" não encontrado. Valores padrões serão utilizados."));
    }
    const QString arquivo = fsArqFormato_ChequeTXT.isEmpty()
                                ? QDir(PastaPrograma()).filePath(QStringLiteral("Formato_cheque.txt"))
                                : fsArqFormato_ChequeTXT;
    fsModelosCheque.clear();
    QFile f(arquivo);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        const QString texto = DecodificarPaginaDeCodigoECF(f.readAll());
        for (QString linha : texto.split(u'\n')) {
            // Files with Windows line ends leave a carriage return after the split at the line
            // feed.
            if (linha.endsWith(u'\r'))
                linha.chop(1);
            fsModelosCheque.append(linha);
        }
        // The size test keeps one line even for an empty file. That blank line matches no bank,
        // and it stops ModelosCheque from loading again on each call.
        if (fsModelosCheque.size() > 1 && fsModelosCheque.last().isEmpty())
            fsModelosCheque.removeLast();  // the line break that ends the file
    } else
        fsModelosCheque = ModelosChequePadrao();
}

QString TZIVoECFQuattro::AchaModeloBanco(const QString& Banco)
{
    // Pads and cuts the code to three characters, so "1" finds the line that starts with "001".
    // The first matching line wins, and characters other than digits are dropped from the rest,
    // which lets a file separate the numbers freely.
    const QString banco = ZerosEsquerdaMinimo(Trim(Banco), 3).left(3);
    for (const QString& linha : ModelosCheque())
        if (linha.left(3) == banco) {
            QString layout;
            for (QChar c : linha.mid(3))
                if (c >= u'0' && c <= u'9')
                    layout += c;
            return layout;
        }
    return QString();
}

void TZIVoECFQuattro::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido,
                                    const QString& Cidade, const QDateTime& Data, const QString& Observacao)
{
    // Loads the layouts before the first field goes out, so a load that fails stops the cheque
    // with nothing sent.
    ModelosCheque();
    EnviaComando("5901" + CodificarPaginaDeCodigoECF(Favorecido.left(65)));
    EnviaComando("5902" + CodificarPaginaDeCodigoECF(Cidade.left(30)));
    EnviaComando("5903" + FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1());
    EnviaComando("5904" + EmCentavos(Valor, 12));
    EnviaComando("5905" + CodificarPaginaDeCodigoECF(Observacao.left(60)));
    // The note is split into two commands of up to 60 characters; anything past 120 is dropped,
    // and a short note sends this second field empty.
    EnviaComando("5906" + CodificarPaginaDeCodigoECF(Observacao.mid(60, 60)));
    EnviaComando("5907Real");
    EnviaComando("5908Reais");
    // A bank that is not a number becomes 1, hence "001".
    const QString banco = ZerosEsquerda(StrToIntDef(Trim(Banco), 1), 3);
    // For bank 1 with the built-in table the command is "5909001S08080607071005". A bank without a
    // line sends no layout digits after the 'S'.
    Imprime("5909" + banco.toLatin1() + 'S' + AchaModeloBanco(banco).toLatin1(), 30);
}

void TZIVoECFQuattro::CancelaImpressaoCheque()
{
    // Sends nothing and always throws, telling the operator what to do by hand.
    throw EZIVoECFErro(QStringLiteral("Impressora ") + ModeloStr() +
                       QStringLiteral(" não possui comando para cancelar a impressão de cheques. \r\n"
                                      "Por favor desligue e ligue a impressora ou insira um documento."));
}

/*
 * Writes the list of program files with their digests and can read such a file back into the same
 * records. Writing N3 fills in missing digests through the owner's signer and raises the count
 * that N9 prints, so N9 has to follow N3. Both N1 and N9 take the establishment from RegistroN1.
 */
#include "ZIVoPAF_N_Class.h"

#include "Caminhos.h"
#include "ZIVoPAF.h"
#include "ZIVoPAFTextos.h"
#include "Textos.h"

#include <QFileInfo>

namespace {
// Characters Inicio to Fim (counted from 1) of Linha, trimmed.
QString Trecho(const QString& Linha, int Inicio, int Fim) { return Trim(Linha.mid(Inicio - 1, Fim - Inicio + 1)); }
}  // namespace

TPAF_N::TPAF_N(QObject* AOwner) : FOwner(dynamic_cast<TZIVoPAF*>(AOwner))
{
    // The cast yields null for a null owner as well as for one of another class, so both are
    // refused here and WriteRegistroN3 can use FOwner without a test.
    if (!FOwner)
        throw Exception(QStringLiteral("Dono de TPAF_N deve ser do tipo TZIVoPAF"));
}

void TPAF_N::LimpaRegistros()
{
    RegistroN1 = TRegistroN1();
    RegistroN2 = TRegistroN2();
    RegistroN3.Clear();
    RegistroN9 = TRegistroN9();
}

void TPAF_N::WriteRegistroN1()
{
    ChecaCabecalho(QStringLiteral("N1"), QStringLiteral("ESTABELECIMENTO"), RegistroN1);
    Linha({L(QStringLiteral("N1")), Z(RegistroN1.CNPJ, 14), A(Maiusculas(RegistroN1.IE), 14),
           A(Maiusculas(RegistroN1.IM), 14), A(MaiusculasSemAcentos(RegistroN1.RAZAOSOCIAL), 50)});
}

void TPAF_N::WriteRegistroN2()
{
    Linha({L(QStringLiteral("N2")), A(Maiusculas(RegistroN2.LAUDO), 10), A(MaiusculasSemAcentos(RegistroN2.NOME), 50),
           A(Maiusculas(RegistroN2.VERSAO), 10)});
}

void TPAF_N::WriteRegistroN3()
{
    // The key is the whole NOME_ARQUIVO, folder included, while the line shows the bare file name.
    // Thus "a/z.dll" comes before "b/c.dll", and the file lists Z.DLL before C.DLL.
    RegistroN3.Ordena([](const TRegistroN3& R) { return Maiusculas(R.NOME_ARQUIVO); });
    for (int i = 0; i < RegistroN3.Count(); ++i) {
        TRegistroN3& r = RegistroN3.Items(i);
        // Blanks alone count as missing. Since r refers to the record itself, a digest computed
        // here is kept and a later write does not read the file again.
        if (Trim(r.MD5).isEmpty()) {
            try {
                r.MD5 = FOwner->GetZIVoEAD()->MD5FromFile(CaminhoLocal(r.NOME_ARQUIVO));
            } catch (const Exception&) {
                r.MD5.clear();  // an unreadable file: the digest stays empty
            }
        }
        Linha({L(QStringLiteral("N3")), A(Maiusculas(ExtraiNomeArquivo(r.NOME_ARQUIVO)), 50), Z(Maiusculas(r.MD5), 32)});
        ++RegistroN9.TOT_REG;
    }
}

void TPAF_N::WriteRegistroN9()
{
    Linha({L(QStringLiteral("N9")), Z(RegistroN1.CNPJ, 14), A(Maiusculas(RegistroN1.IE), 14), N(RegistroN9.TOT_REG, 6)});
}

void TPAF_N::LerDadosArquivo(const QString& APathArquivo)
{
    const QString caminho = CaminhoLocal(APathArquivo);
    // Comes before any record is touched, so a wrong path leaves the current data as it was. A
    // folder is refused too.
    if (!QFileInfo(caminho).isFile())
        throw Exception(QStringLiteral("Arquivo \"%1\" informado não existe.").arg(APathArquivo));
    TZIVoTXTClass leitor;
    leitor.SetNomeArquivo(caminho);
    leitor.LoadFromFile();
    // Only the N3 list is emptied. N1 and N2 keep their old values when the file has no such line,
    // and RegistroN9 is not changed by reading.
    RegistroN3.Clear();
    for (const QString& linha : std::as_const(leitor.Conteudo())) {
        const QString tipo = linha.left(2);
        if (tipo == u"N1") {
            // Positions count from 1 and include both ends: 3 to 16 are the 14 characters after
            // the record type, the width WriteRegistroN1 gives the CNPJ. A change of width there
            // must be repeated here.
            RegistroN1.CNPJ = Trecho(linha, 3, 16);
            RegistroN1.IE = Trecho(linha, 17, 30);
            RegistroN1.IM = Trecho(linha, 31, 44);
            RegistroN1.RAZAOSOCIAL = Trecho(linha, 45, 94);
        } else if (tipo == u"N2") {
            RegistroN2.LAUDO = Trecho(linha, 3, 12);
            RegistroN2.NOME = Trecho(linha, 13, 62);
            RegistroN2.VERSAO = Trecho(linha, 63, 72);
        } else if (tipo == u"N3") {
            TRegistroN3& n3 = RegistroN3.New();
            n3.NOME_ARQUIVO = Trecho(linha, 3, 52);
            n3.MD5 = Trecho(linha, 53, 84);
        }
    }
}

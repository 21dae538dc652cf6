"""Prints random documents with check digits from python3-stdnum, one per line
as KIND NUMBER: CPF and CNPJ (stdnum.br), GTIN of 8, 12, 13 and 14 digits
(stdnum.ean) and card numbers of 13 to 19 digits (stdnum.luhn).
    /usr/bin/python3 stdnum_oraculo.py COUNT SEED
"""
import random
import sys

from stdnum import ean, luhn
from stdnum.br import cnpj, cpf


def digitos(rnd, n):
    return ''.join(rnd.choice('0123456789') for _ in range(n))


def par_valido(modulo, corpo):
    """The one pair of check digits that the module accepts after corpo."""
    achados = [corpo + '%02d' % i for i in range(100) if modulo.is_valid(corpo + '%02d' % i)]
    if len(achados) != 1:
        raise SystemExit('%s: %d valid endings for %s' % (modulo.__name__, len(achados), corpo))
    return achados[0]


def main():
    quantos, semente = int(sys.argv[1]), int(sys.argv[2])
    rnd = random.Random(semente)
    linhas = []
    for _ in range(quantos):
        corpo = digitos(rnd, 9)
        if len(set(corpo)) > 1:
            linhas.append('CPF ' + par_valido(cpf, corpo))
        corpo = digitos(rnd, 12)
        if len(set(corpo)) > 1:
            linhas.append('CNPJ ' + par_valido(cnpj, corpo))
        corpo = digitos(rnd, rnd.choice((7, 11, 12, 13)))
        linhas.append('GTIN ' + corpo + ean.calc_check_digit(corpo))
        corpo = digitos(rnd, rnd.randint(12, 18))
        linhas.append('CARTAO ' + corpo + luhn.calc_check_digit(corpo))
    print('\n'.join(linhas))


if __name__ == '__main__':
    main()

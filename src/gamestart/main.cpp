// The game start program: run by the shell as DOOM2, SERSETUP or IPXSETUP.
int main() {
  return 1;
}

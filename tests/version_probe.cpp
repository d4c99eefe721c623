// A do-nothing executable: only its version record matters to the tests.
int main()
{
    return 0;
}

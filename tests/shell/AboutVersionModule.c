/* A module that holds only resources, for the About dialog's tests. */
int AboutVersionModule(void)
{
    return 0;
}
